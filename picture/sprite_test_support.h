// Small sprite and picture fixtures shared by the model tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "picture/picture.h"
#include "picture/sprite.h"
#include "testsupport/picture_fixtures.h"

namespace testsupport {

using Bgr = std::array<uint8_t, 3>;

inline void FillPicture(CPicture* picture, Bgr colour) {
  for (int y = 0; y < picture->GetHeight(); ++y)
    for (int x = 0; x < picture->GetWidth(); ++x) std::memcpy(picture->GetRow(y) + 3 * x, colour.data(), 3);
}

inline Bgr PixelAt(const CPicture& picture, int x, int y) {
  Bgr colour{};
  std::memcpy(colour.data(), picture.GetRow(y) + 3 * x, 3);
  return colour;
}

// A leaf sprite of one colour and one alpha value at (x, y).
inline CSprite* MakeSprite(int x, int y, int width, int height, Bgr colour, uint8_t alpha = 255) {
  auto* sprite = new CSprite(x, y);
  sprite->Create(width, height);
  FillPicture(sprite, colour);
  std::memset(sprite->GetAlphaPlane(), alpha, static_cast<size_t>(width) * height);
  return sprite;
}

// A leaf whose pixels and alpha all differ, so that any misplaced byte shows.
inline CSprite* MakePatternSprite(int x, int y, int width, int height) {
  auto* sprite = new CSprite(x, y);
  sprite->Create(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      uint8_t* p = sprite->GetRow(row) + 3 * column;
      p[0] = static_cast<uint8_t>(column * 7 + row);
      p[1] = static_cast<uint8_t>(row * 13 + 1);
      p[2] = static_cast<uint8_t>(column + row * 31);
      sprite->GetAlphaRow(row)[column] = static_cast<uint8_t>((column * 5 + row * 3) % 256);
    }
  return sprite;
}

}  // namespace testsupport
