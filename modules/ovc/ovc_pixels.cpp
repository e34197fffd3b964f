/*
 * Allocates a filter's result picture and clears colours row by row and alpha in one block,
 * stopping if either allocation fails.
 */
#include "modules/ovc/ovc_pixels.h"

#include <cstring>

bool MakeBlankResult(CPicture* picture, int width, int height) {
  if (!picture->Create(width, height) || !picture->CreateAlpha()) return false;
  for (int y = 0; y < height; ++y) std::memset(picture->GetRow(y), 0, 3 * static_cast<size_t>(width));
  std::memset(picture->GetAlphaPlane(), 0, static_cast<size_t>(width) * height);
  return true;
}
