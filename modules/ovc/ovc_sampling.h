// The bilinear samplers of the displacement and shear filters, inline over a source's rows and alpha
// plane. Colour: the four neighbours clamped into the source, nothing written when none of them lies
// inside. Alpha: neighbours outside count as 0 (a source without a plane is opaque); always written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "picture/picture.h"
#include "picture/picture_sampling.h"

struct SourcePlanes {
  uint8_t* const* rows;
  const uint8_t* alpha;
  int width;
  int height;

  explicit SourcePlanes(const CPicture* picture)
      : rows(picture->GetRows()), alpha(picture->GetAlphaPlane()), width(picture->GetWidth()),
        height(picture->GetHeight()) {}

  int AlphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return alpha != nullptr ? alpha[static_cast<size_t>(y) * width + x] : 255;
  }
};

inline void SampleAt(const SourcePlanes& s, float x, float y, uint8_t* pixel, uint8_t* alpha) {
  x = sampling::KeepNear(x);
  y = sampling::KeepNear(y);
  const int x0 = sampling::Floor(x);
  const int y0 = sampling::Floor(y);
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  if (pixel != nullptr && x0 + 1 >= 0 && x0 < s.width && y0 + 1 >= 0 && y0 < s.height) {
    const int xa = std::clamp(x0, 0, s.width - 1);
    const int xb = std::clamp(x0 + 1, 0, s.width - 1);
    const uint8_t* top = s.rows[std::clamp(y0, 0, s.height - 1)];
    const uint8_t* bottom = s.rows[std::clamp(y0 + 1, 0, s.height - 1)];
    sampling::BlendPixel(top + 3 * xa, top + 3 * xb, bottom + 3 * xa, bottom + 3 * xb, u, v, pixel);
  }
  if (alpha != nullptr)
    *alpha = sampling::Blend(s.AlphaAt(x0, y0), s.AlphaAt(x0 + 1, y0), s.AlphaAt(x0, y0 + 1), s.AlphaAt(x0 + 1, y0 + 1),
                             u, v);
}
