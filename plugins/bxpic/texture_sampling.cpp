/*
 * Turns fractional positions into colours, and points in space into texture coordinates. Both
 * samplers first replace coordinates that are not numbers and limit the others, then blend four
 * neighbours. MapToTexture works relative to a centre and, for the curved shapes, takes its angles
 * from CylinderAngle or SphereAngles before scaling them to turns. Nothing is kept between calls.
 */
#include "plugins/bxpic/texture_sampling.h"

#include <cmath>

#include "picture/picture.h"
#include "picture/picture_sampling.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInverseTwoPi = 0.15915494309644432;
constexpr double kInversePi = 0.31830988619288864;

// A coordinate that is not a number lies outside every picture.
float Finite(float value) { return std::isnan(value) ? sampling::kFarOutside : sampling::KeepNear(value); }

// 1.25 becomes 0.25 and -0.25 becomes 0.75, but exactly 1.0 stays 1.0 and does not fold to 0.
// Infinities and values that are not numbers pass through unchanged.
double Wrap(double w) { return (w >= 0.0 && w <= 1.0) || !std::isfinite(w) ? w : w - std::floor(w); }

}  // namespace

void SampleBilinearOrColor(const CPicture* picture, float x, float y, const uint8_t* background, uint8_t* output) {
  sampling::SampleRows(picture->GetRows(), picture->GetWidth(), picture->GetHeight(), Finite(x), Finite(y),
                       background, output);
}

void SampleBilinearWrapped(const CPicture* picture, float x, float y, uint8_t* output) {
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  x = std::isnan(x) ? 0.0f : sampling::KeepNear(x);
  y = std::isnan(y) ? 0.0f : sampling::KeepNear(y);
  // At x = -0.25 in a picture 10 wide, x0 is -1, u is 0.75 and the neighbours are columns 9 and 0.
  const int x0 = sampling::Floor(x);
  const int y0 = sampling::Floor(y);
  const float u = x - static_cast<float>(x0);
  const float v = y - static_cast<float>(y0);
  const int left = WrapIndex(x0, width);
  const int right = WrapIndex(x0 + 1, width);
  const uint8_t* top = picture->GetRow(WrapIndex(y0, height));
  const uint8_t* bottom = picture->GetRow(WrapIndex(y0 + 1, height));
  sampling::BlendPixel(top + 3 * left, top + 3 * right, bottom + 3 * left, bottom + 3 * right, u, v, output);
}

// The angle runs from -pi/2 to 3 pi/2, with its jump of a full turn where c is 0 and a is
// positive. The origin has no direction and gives 0.
double CylinderAngle(float a, float c) {
  if (a == 0.0f && c == 0.0f) return 0.0;
  if (c == 0.0f) return a > 0.0f ? -kHalfPi : kHalfPi;
  if (c > 0.0f) return -std::atan(a / c);
  return kPi - std::atan(a / c);
}

void SphereAngles(float x, float y, float z, double* longitude, double* latitude) {
  // On the y axis the longitude is undefined and set to 0; the sign of y alone picks the pole.
  if (x == 0.0f && z == 0.0f) {
    *longitude = 0.0;
    *latitude = y == 0.0f ? 0.0 : (y > 0.0f ? kHalfPi : -kHalfPi);
    return;
  }
  *longitude = CylinderAngle(x, z);
  const float r = std::sqrt(x * x + z * z);
  // Squares of very small x and z can underflow to 0 although neither is 0, so r is tested before
  // the division.
  if (r == 0.0f)
    *latitude = std::signbit(y) ? -kHalfPi : kHalfPi;
  else
    *latitude = std::atan(y / r);
}

void MapToTexture(float px, float py, float pz, double* u, double* v, int mode, int axis, int cx, int cy, int cz,
                  int sx, int sy, int sz, float repeatU, float repeatV) {
  const float dx = px - static_cast<float>(cx);
  const float dy = py - static_cast<float>(cy);
  const float dz = pz - static_cast<float>(cz);
  double uu = 0.0;
  double vv = 0.0;
  // The plane ignores both repeats. The centre maps to 0.5 on each coordinate: with sx = 200, a
  // point 50 to its right gives u = 0.75.
  if (mode == 0) {
    if (axis == 0) {
      uu = 0.5 + dz / sz;
      vv = 0.5 - dy / sy;
    } else if (axis == 1) {
      uu = 0.5 + dx / sx;
      vv = 0.5 - dz / sz;
    } else {
      uu = 0.5 + dx / sx;
      vv = 0.5 - dy / sy;
    }
  } else if (mode == 1) {
    double t;
    if (axis == 0) {
      t = CylinderAngle(dz, -dy);
      vv = 0.5 - dx / sx;
    } else if (axis == 1) {
      t = CylinderAngle(-dx, dz);
      vv = 0.5 - dy / sy;
    } else {
      t = CylinderAngle(-dx, -dy);
      vv = 0.5 - dz / sz;
    }
    // One full turn covers the texture once; the angle -pi/2 gives 1.25, which wraps to 0.25.
    uu = 1.0 - t * kInverseTwoPi;
    // Wrapping before the repeat matters when the repeat is not whole: 1.25 with repeat 2.5 gives
    // 0.625, while multiplying first would end at 0.125.
    if (repeatU != 1.0f) uu = Wrap(uu) * repeatU;
  } else if (mode == 2) {
    double longitude;
    double latitude;
    if (axis == 0)
      SphereAngles(dz, dx, -dy, &longitude, &latitude);
    else if (axis == 1)
      SphereAngles(-dx, dy, dz, &longitude, &latitude);
    else
      SphereAngles(-dx, dz, -dy, &longitude, &latitude);
    uu = 1.0 - longitude * kInverseTwoPi;
    // Latitude pi/2 lands on v = 0 and -pi/2 on v = 1.
    vv = 0.5 - latitude * kInversePi;
    if (repeatU != 1.0f) uu = Wrap(uu) * repeatU;
    if (repeatV != 1.0f) vv = Wrap(vv) * repeatV;
  } else {
    // Any other mode leaves the caller's u and v untouched, so they must be set beforehand.
    return;
  }
  *u = Wrap(uu);
  *v = Wrap(vv);
}
