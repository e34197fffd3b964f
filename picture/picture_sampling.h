// Bilinear sampling of a picture's colours and alpha plane, the cosine and sine of a turn by whole degrees,
// and index wrapping: what sprite turns and the engine's rotation share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

class CPicture;

// Cosine and sine of an angle folded into 0..359: exact for the quarter turns, otherwise of the angle times
// 3.1415 / 180.
struct RotationCoefficients {
  double cosine;
  double sine;
};
RotationCoefficients AngleCoefficients(int angle);

// Interpolated colour (blue, green, red) at (x, y); neighbours outside the picture take the fill colour.
void SampleBilinear(const CPicture* picture, float x, float y, const uint8_t* fill, uint8_t* destination);
// The same on the alpha plane; every neighbour takes the fill value when there is no plane.
void SampleAlphaBilinear(const CPicture* picture, float x, float y, uint8_t fill, uint8_t* destination);
// value modulo size, in 0..size - 1.
int WrapIndex(int value, int size);

// The row-level pieces of the samplers, for loops that walk a picture's rows themselves.
namespace sampling {

// Source coordinates this far out lie outside any picture; keeping them there keeps the integer conversions
// defined whatever the centre.
constexpr float kFarOutside = 1.0e9f;

inline float KeepNear(float value) { return std::clamp(value, -kFarOutside, kFarOutside); }

inline int Floor(float value) {
  const int truncated = static_cast<int>(value);
  return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}

// Bilinear blend of four neighbours for one channel: the mean of the row-first and column-first forms.
inline uint8_t Blend(int p00, int p10, int p01, int p11, float u, float v) {
  const float t = static_cast<float>(p00) + u * static_cast<float>(p10 - p00);
  const float b = static_cast<float>(p01) + u * static_cast<float>(p11 - p01);
  const float a1 = t + v * (b - t);
  const float l = static_cast<float>(p00) + v * static_cast<float>(p01 - p00);
  const float r = static_cast<float>(p10) + v * static_cast<float>(p11 - p10);
  const float a2 = l + u * (r - l);
  return static_cast<uint8_t>(std::clamp(static_cast<int>((a1 + a2) / 2.0f), 0, 255));
}

inline void BlendPixel(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01, const uint8_t* p11, float u,
                       float v, uint8_t* out) {
  for (int c = 0; c < 3; ++c) out[c] = Blend(p00[c], p10[c], p01[c], p11[c], u, v);
}

// Colour at (x, y) of a picture's rows, or the fill colour outside.
inline const uint8_t* PixelOr(uint8_t* const* rows, int width, int height, int x, int y, const uint8_t* fill) {
  if (x < 0 || y < 0 || x >= width || y >= height) return fill;
  return rows[y] + 3 * static_cast<size_t>(x);
}

inline void SampleRows(uint8_t* const* rows, int width, int height, float x, float y, const uint8_t* fill,
                       uint8_t* out) {
  x = KeepNear(x);
  y = KeepNear(y);
  const int x0 = Floor(x);
  const int y0 = Floor(y);
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  BlendPixel(PixelOr(rows, width, height, x0, y0, fill), PixelOr(rows, width, height, x0 + 1, y0, fill),
             PixelOr(rows, width, height, x0, y0 + 1, fill), PixelOr(rows, width, height, x0 + 1, y0 + 1, fill),
             u, v, out);
}

}  // namespace sampling
