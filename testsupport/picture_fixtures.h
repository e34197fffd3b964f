// Small pictures for engine tests: a deterministic pattern and exact comparison.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "picture/picture.h"
#include "testsupport/outside_tools.h"

namespace testsupport {

// Pixel (x, y) is (x * 7 + y, x + y * 5, x * y) modulo 256; with alpha, the alpha is x ^ y. False when the
// picture cannot be made.
inline bool FillPattern(CPicture& picture, int width, int height, bool alpha) {
  if (!picture.Create(width, height) || (alpha && !picture.CreateAlpha())) return false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture.GetRow(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(x + y * 5);
      p[2] = static_cast<uint8_t>(x * y);
      if (alpha) picture.GetAlphaRow(y)[x] = static_cast<uint8_t>(x ^ y);
    }
  return true;
}

// Same size, same colours and the same alpha plane (or none in both).
inline bool SamePixels(const CPicture& a, const CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.HasAlpha() != b.HasAlpha()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (!std::equal(a.GetRow(y), a.GetRow(y) + 3 * a.GetWidth(), b.GetRow(y))) return false;
    if (a.HasAlpha() && !std::equal(a.GetAlphaRow(y), a.GetAlphaRow(y) + a.GetWidth(), b.GetAlphaRow(y)))
      return false;
  }
  return true;
}

// Largest difference of one sample between the picture and an outside tool's decoding of it; 256 when
// the sizes differ.
inline int LargestDifference(const CPicture& picture, const RgbImage& theirs) {
  if (theirs.width != picture.GetWidth() || theirs.height != picture.GetHeight()) return 256;
  int largest = 0;
  for (int y = 0; y < theirs.height; ++y)
    for (int x = 0; x < theirs.width; ++x)
      for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(picture.GetRow(y)[3 * x + 2 - c] - theirs.Pixel(x, y)[c]));
  return largest;
}

}  // namespace testsupport
