// A deterministic photo-like picture for the codec benchmarks: smooth shading, texture and sensor noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/codec_bitmap.h"

// Builds a 4000 x 3000 24-bit picture on the first call and hands the same bitmap to every later
// caller, so setup is paid once. Sines and cosines are tabulated per column and per row, which
// leaves only products for the 12 million pixels.
inline const CodecBitmap& BenchmarkPhoto() {
  static CodecBitmap photo;
  if (photo.Empty()) {
    const uint32_t width = 4000, height = 3000;
    photo.Create(0, 24, width, height);
    std::vector<float> sx(width), cx(width), tx(width), sy(height), cy(height), ty(height);
    for (uint32_t x = 0; x < width; ++x) {
      sx[x] = std::sin(x * 0.0041f), cx[x] = std::cos(x * 0.0041f), tx[x] = std::sin(x * 0.093f);
    }
    for (uint32_t y = 0; y < height; ++y) {
      sy[y] = std::sin(y * 0.0029f), cy[y] = std::cos(y * 0.0029f), ty[y] = std::cos(y * 0.071f);
    }
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* row = photo.Row(y);
      for (uint32_t x = 0; x < width; ++x) {
        // The fixed starting seed and unsigned wraparound give the same noise in every run.
        seed = seed * 1664525u + 1013904223u;
        // The top three bits give 0 to 7, so the noise runs from -4 to 3.
        const int noise = int(seed >> 29) - 4;
        const float shade = sx[x] * cy[y] + cx[x] * sy[y];  // sin(a x + b y)
        const float texture = tx[x] * ty[y] * (x > 2000 ? 18.0f : 4.0f);
        // The sums stay inside a byte, so the cast never wraps: here from 110 - 70 - 18 - 4 = 18
        // to 110 + 70 + 18 + 3 = 201.
        row[3 * x] = uint8_t(std::lround(110 + 70 * shade + texture) + noise);
        row[3 * x + 1] = uint8_t(std::lround(120 + 60 * sx[x] * sy[y] + texture) + noise);
        row[3 * x + 2] = uint8_t(std::lround(130 - 50 * shade + 0.5f * texture) + (noise >> 1));
      }
    }
  }
  return photo;
}
