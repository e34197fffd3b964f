// What the fractal tests compare against: the final render of a record at a size, and pictures of the
// same size and colours (their alpha planes are not compared).
#pragma once

#include <cstring>
#include <memory>

#include "modules/mandrel/fractal_compute.h"
#include "picture/picture.h"

namespace mandrel_test {

inline bool SamePixels(const CPicture& a, const CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), a.GetWidth() * 3u) != 0) return false;
  return true;
}

inline std::unique_ptr<CPicture> Rendered(FractalParams params, int width, int height) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  RenderFractal(picture.get(), params, nullptr);
  return picture;
}

}  // namespace mandrel_test
