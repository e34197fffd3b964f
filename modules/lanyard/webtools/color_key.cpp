/*
 * Builds a two-level mask by comparing all three colour bytes exactly, so a pixel one step off the
 * key stays opaque.
 */
#include "modules/lanyard/webtools/color_key.h"

#include "picture/picture.h"

int SetAlphaFromColorKey(CPicture* picture, const uint8_t* bgr) {
  if (!picture->HasPixels() || !picture->CreateAlpha()) return 0;
  const int width = picture->GetWidth();
  for (int y = 0; y < picture->GetHeight(); ++y) {
    const uint8_t* pixel = picture->GetRow(y);
    uint8_t* alpha = picture->GetAlphaRow(y);
    for (int x = 0; x < width; ++x, pixel += 3)
      alpha[x] = pixel[0] == bgr[0] && pixel[1] == bgr[1] && pixel[2] == bgr[2] ? 0 : 255;
  }
  return 1;
}
