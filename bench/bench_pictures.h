// Pictures for the benchmarks: a deterministic photo-like picture (smooth shapes, shading and grain),
// and a PPM dump of it so that outside tools can time the same work on the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "picture/picture.h"

namespace benchpictures {

inline std::unique_ptr<CPicture> MakePhotoLikePicture(int width, int height) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = picture->GetRow(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      const double shade = 0.5 + 0.5 * std::sin(6.0 * u + 3.0 * v) * std::cos(4.0 * v - 2.0 * u);
      const double sky = 1.0 - v;
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 28) - 8;
      auto channel = [&](double value) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(value) + grain, 0, 255));
      };
      p[0] = channel(255 * (0.6 * sky + 0.3 * shade));
      p[1] = channel(255 * (0.3 * sky + 0.6 * shade * (1 - u)));
      p[2] = channel(255 * (0.2 + 0.7 * shade * v));
    }
  }
  return picture;
}

// Writes the picture as a binary PPM when the environment variable names a path (for timing other tools).
inline void DumpForOutsideTools(const CPicture& picture, const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr) return;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6\n%d %d\n255\n", picture.GetWidth(), picture.GetHeight());
  std::string row(3u * picture.GetWidth(), '\0');
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const uint8_t* p = picture.GetRow(y);
    for (int x = 0; x < picture.GetWidth(); ++x) {
      row[3 * x] = static_cast<char>(p[3 * x + 2]);
      row[3 * x + 1] = static_cast<char>(p[3 * x + 1]);
      row[3 * x + 2] = static_cast<char>(p[3 * x]);
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
}

}  // namespace benchpictures
