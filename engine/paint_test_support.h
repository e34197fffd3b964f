// Small picture helpers shared by the tests of the colour, fill and brush code.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "picture/picture.h"

namespace painttest {

using Bgr = std::array<uint8_t, 3>;

inline Bgr Grey(uint8_t v) { return {v, v, v}; }

inline std::unique_ptr<CPicture> MakePicture(int width, int height, Bgr fill = {0, 0, 0}) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->SetPixel(x, y, fill.data());
  return picture;
}

inline Bgr PixelAt(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

inline void PutPixel(CPicture& picture, int x, int y, Bgr colour) { picture.SetPixel(x, y, colour.data()); }

// Every pixel of the picture, row by row from the top.
inline std::vector<Bgr> AllPixels(const CPicture& picture) {
  std::vector<Bgr> pixels;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) pixels.push_back(PixelAt(picture, x, y));
  return pixels;
}

// A picture of pseudo-random colours from a fixed seed.
inline std::unique_ptr<CPicture> MakeNoisePicture(int width, int height, uint32_t seed, int levels = 256) {
  auto picture = MakePicture(width, height);
  uint32_t state = seed;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Bgr c;
      for (uint8_t& v : c) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(((state >> 24) % static_cast<uint32_t>(levels)) * (256 / levels));
      }
      PutPixel(*picture, x, y, c);
    }
  return picture;
}

}  // namespace painttest
