/*
 * Maps points in space to texture coordinates and samples pictures with wrapped edges.
 * MapToTexture projects a point onto a plane, cylinder or sphere around a centre; the two round
 * shapes get their angles from CylinderAngle and SphereAngles, and Wrap brings the results into 0
 * to 1.
 */
#include "brushes/frame/pixel_sampling.h"

#include <cmath>

#include "picture/picture.h"
#include "picture/picture_sampling.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInverseTwoPi = 0.15915494309644432;
constexpr double kInversePi = 0.31830988619288864;

double Wrap(double w) {
  if (!std::isfinite(w)) return 0.0;
  return w >= 0.0 && w <= 1.0 ? w : w - std::floor(w);
}

}  // namespace

void SampleBilinearWrapped(const CPicture* picture, float x, float y, uint8_t* out) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  if (!std::isfinite(x)) x = 0.0f;
  if (!std::isfinite(y)) y = 0.0f;
  x = sampling::KeepNear(x);
  y = sampling::KeepNear(y);
  const int x0 = sampling::Floor(x), y0 = sampling::Floor(y);
  // The fractions are the weights of the right and lower neighbours: x = 2.25 blends columns 2 and
  // 3 with ax = 0.25.
  const float ax = x - static_cast<float>(x0), ay = y - static_cast<float>(y0);
  const int left = WrapIndex(x0, width), right = WrapIndex(x0 + 1, width);
  const uint8_t* top = picture->GetRow(WrapIndex(y0, height));
  const uint8_t* bottom = picture->GetRow(WrapIndex(y0 + 1, height));
  sampling::BlendPixel(top + 3 * left, top + 3 * right, bottom + 3 * left, bottom + 3 * right, ax, ay, out);
}

// The angle runs from -pi/2 to 3pi/2 and jumps by a full turn where c changes sign with a above 0.
// Both ends give the same u after wrapping: 1 + 0.25 and 1 - 0.75 both end as 0.25.
void CylinderAngle(float a, float /*b*/, float c, double* angle) {
  if (a == 0.0f && c == 0.0f) {
    *angle = 0.0;
  } else if (c == 0.0f) {
    *angle = a > 0.0f ? -kHalfPi : kHalfPi;
  } else if (c > 0.0f) {
    *angle = -std::atan(static_cast<double>(a / c));
  } else {
    *angle = kPi - std::atan(static_cast<double>(a / c));
  }
}

void SphereAngles(float x, float y, float z, double* longitude, double* latitude) {
  if (x == 0.0f && z == 0.0f) {
    *longitude = 0.0;
    *latitude = y == 0.0f ? 0.0 : (y > 0.0f ? kHalfPi : -kHalfPi);
    return;
  }
  CylinderAngle(x, y, z, longitude);
  const float r = std::sqrt(x * x + z * z);
  // The squares of tiny x and z can underflow to 0 although the test above saw them as nonzero;
  // this avoids dividing by that zero.
  if (r == 0.0f)
    *latitude = std::signbit(y) ? -kHalfPi : kHalfPi;
  else
    *latitude = std::atan(static_cast<double>(y / r));
}

void MapToTexture(float px, float py, float pz, double* u, double* v, int mode, int axis, int cx, int cy, int cz,
                  int sx, int sy, int sz, float repeatU, float repeatV) {
  // A point at the centre gives 0.5 in each plane coordinate. A size of 0 makes the ratio infinite
  // or NaN, which Wrap turns into 0.
  const float dx = px - static_cast<float>(cx), dy = py - static_cast<float>(cy), dz = pz - static_cast<float>(cz);
  // Divisions by a size happen in single precision, as the coordinates are.
  auto ratio = [](float d, int size) { return static_cast<double>(d / static_cast<float>(size)); };
  if (mode == kMapPlane) {
    if (axis == 0) {
      *u = 0.5 + ratio(dz, sz);
      *v = 0.5 - ratio(dy, sy);
    } else if (axis == 1) {
      *u = 0.5 + ratio(dx, sx);
      *v = 0.5 - ratio(dz, sz);
    } else {
      *u = 0.5 + ratio(dx, sx);
      *v = 0.5 - ratio(dy, sy);
    }
  } else if (mode == kMapCylinder) {
    double t = 0.0;
    if (axis == 0) {
      CylinderAngle(dz, 0.0f, -dy, &t);
      *v = 0.5 - ratio(dx, sx);
    } else if (axis == 1) {
      CylinderAngle(-dx, 0.0f, dz, &t);
      *v = 0.5 - ratio(dy, sy);
    } else {
      CylinderAngle(-dx, 0.0f, -dy, &t);
      *v = 0.5 - ratio(dz, sz);
    }
    *u = 1.0 - t * kInverseTwoPi;
    // Wrapping before the repeat matters for fractional repeats: u = 1.25 with 1.5 repeats gives
    // 0.375, where multiplying first would end at 0.875.
    if (repeatU != 1.0f) *u = Wrap(*u) * repeatU;
  } else if (mode == kMapSphere) {
    double longitude = 0.0, latitude = 0.0;
    if (axis == 0)
      SphereAngles(dz, dx, -dy, &longitude, &latitude);
    else if (axis == 1)
      SphereAngles(-dx, dy, dz, &longitude, &latitude);
    else
      SphereAngles(-dx, dz, -dy, &longitude, &latitude);
    *u = 1.0 - longitude * kInverseTwoPi;
    *v = 0.5 - latitude * kInversePi;
    if (repeatU != 1.0f) *u = Wrap(*u) * repeatU;
    if (repeatV != 1.0f) *v = Wrap(*v) * repeatV;
  } else {
    // An unknown mode leaves the caller's u and v untouched.
    return;
  }
  *u = Wrap(*u);
  *v = Wrap(*v);
}
