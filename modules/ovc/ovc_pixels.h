// Pieces the composition filters share: a result picture made blank with an all-zero alpha plane, and
// alpha read as opaque from pictures without a plane.
#pragma once

#include <cstdint>

#include "picture/picture.h"

// Makes the picture width x height, black, with an alpha plane of zeros; false when out of memory.
bool MakeBlankResult(CPicture* picture, int width, int height);

// Alpha at (x, y) inside the picture (255 without a plane).
inline uint8_t AlphaOrOpaque(const CPicture* picture, int x, int y) {
  const uint8_t* plane = picture->GetAlphaPlane();
  return plane != nullptr ? plane[static_cast<size_t>(y) * picture->GetWidth() + x] : 255;
}

// A side a filter result may have.
inline bool IsResultSide(int side) { return side >= 1 && side < kMaxPictureSide; }
