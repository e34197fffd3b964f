// Wrapped bilinear sampling and the plane, cylinder and sphere mappings against hand-worked values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "brushes/frame/pixel_sampling.h"
#include "picture/picture.h"

namespace {

// 2 x 2 grey picture: 0, 100 on the top row, 200, 40 below.
CPicture& Square() {
  // One picture is built on the first call and shared by each later one. The sampling test only
  // reads it, so the order of the cases cannot matter.
  static CPicture picture;
  if (!picture.HasPixels()) {
    picture.Create(2, 2);
    const uint8_t values[4] = {0, 100, 200, 40};
    // Index i runs row by row: i / 2 is the row and i % 2 the column, and the three channels get
    // the same value. So i = 2 writes 200 to the left pixel of the lower row.
    for (int i = 0; i < 4; ++i) std::fill_n(picture.GetRow(i / 2) + 3 * (i % 2), 3, values[i]);
  }
  return picture;
}

TEST(SampleBilinearWrapped, NeighboursWrapAroundThePicture) {
  struct Case {
    float x, y;
    int expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second case mixes along x first: 0.75 * 0 + 0.25 * 100 = 25 above and 0.75 * 200 + 0.25 *
  // 40 = 160 below, whose mean is 92.5. In the fifth, y = 3 wraps to row 1, which gives pixel (1,
  // 1).
  const Case cases[] = {
      {1.5f, 0.0f, 50},     // width - 0.5 mixes the last column with the first
      {0.25f, 0.5f, 92},    // 92.5 truncated
      {-0.5f, -0.5f, 85},   // all four corners wrapped: the mean
      {4.0f, -2.0f, 0},     // whole tiles away: pixel (0, 0)
      {1.0f, 3.0f, 40},
      {nan, 1.0f, 200},     // a coordinate that is no number reads as 0
  };
  for (const Case& c : cases) {
    // Three different start values make a channel that the sampler leaves unwritten stand out from
    // the expected grey.
    uint8_t out[3] = {1, 2, 3};
    SampleBilinearWrapped(&Square(), c.x, c.y, out);
    EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), (std::array<int, 3>{c.expected, c.expected, c.expected}))
        << c.x << ", " << c.y;
  }
}

TEST(CylinderAngle, QuadrantsAndAxes) {
  struct Case {
    float a, c;
    double expected;
  };
  // The angle is 0 towards +c and grows towards negative a. The half turn is written as
  // 3.1415926535 because the 1e-12 tolerance is finer than the gap between that short value and
  // pi, so the full constant would fail here.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0},       {-0.0f, 0.0f, 0.0},           {0.0f, 5.0f, 0.0},
      {0.0f, -5.0f, 3.1415926535}, {3.0f, 0.0f, -1.5707963267948966}, {-3.0f, 0.0f, 1.5707963267948966},
      {1.0f, 1.0f, -0.7853981633974483}, {1.0f, -1.0f, 3.1415926535 + 0.7853981633974483},
  };
  for (const Case& c : cases) {
    double angle = 99.0;
    // The middle argument is 7 throughout, although the expected angles depend on a and c alone.
    CylinderAngle(c.a, 7.0f, c.c, &angle);
    EXPECT_NEAR(angle, c.expected, 1e-12) << c.a << ", " << c.c;
  }
}

TEST(SphereAngles, PolesAndEquator) {
  // The start value 9 lies outside the range of both angles, so a result that is not written
  // cannot pass. At the pole x and z are both 0, and the longitude must still come out as 0.
  double longitude = 9, latitude = 9;
  SphereAngles(0, 4, 0, &longitude, &latitude);
  EXPECT_EQ(longitude, 0.0);
  EXPECT_DOUBLE_EQ(latitude, 1.5707963267948966);
  SphereAngles(0, -4, 0, &longitude, &latitude);
  EXPECT_DOUBLE_EQ(latitude, -1.5707963267948966);
  SphereAngles(0, 0, 0, &longitude, &latitude);
  EXPECT_EQ(latitude, 0.0);
  SphereAngles(3, 5, 4, &longitude, &latitude);  // r = 5: latitude atan(1)
  EXPECT_NEAR(longitude, -std::atan(0.75), 1e-7);
  EXPECT_NEAR(latitude, 0.7853981633974483, 1e-7);
}

TEST(MapToTexture, PlaneCylinderAndSphere) {
  struct Case {
    const char* name;
    float px, py, pz;
    int mode, axis;
    float repeatU, repeatV;
    double u, v;
  };
  // Centre (10, 20, 30), sizes (8, 16, 4).
  const Case cases[] = {
      {"plane at the centre", 10, 20, 30, kMapPlane, 2, 1, 1, 0.5, 0.5},
      {"plane at the right edge keeps 1", 14, 20, 30, kMapPlane, 2, 1, 1, 1.0, 0.5},
      {"plane a quarter down", 10, 24, 30, kMapPlane, 2, 1, 1, 0.5, 0.25},
      {"plane past the edge wraps", 16, 20, 30, kMapPlane, 2, 1, 1, 0.25, 0.5},
      {"plane axis 0 uses z", 10, 20, 31, kMapPlane, 0, 1, 1, 0.75, 0.5},
      {"plane axis 1", 12, 20, 29, kMapPlane, 1, 1, 1, 0.75, 0.75},
      {"cylinder facing +z", 10, 24, 35, kMapCylinder, 1, 1, 1, 1.0, 0.25},
      {"cylinder facing -z", 10, 20, 25, kMapCylinder, 1, 1, 1, 0.5, 0.5},
      {"cylinder repeated twice", 10, 20, 25, kMapCylinder, 1, 2, 1, 1.0, 0.5},
      {"sphere on the equator", 10, 15, 30, kMapSphere, 2, 1, 1, 1.0, 0.5},
      {"sphere a quarter round", 15, 20, 30, kMapSphere, 2, 1, 1, 0.75, 0.5},
      {"sphere an eighth round", 15, 15, 30, kMapSphere, 2, 1, 1, 0.875, 0.5},
      {"sphere an eighth round, repeated", 15, 15, 30, kMapSphere, 2, 2, 1, 0.75, 0.5},
      {"sphere axis 1 at 45 degrees up", 10, 25, 35, kMapSphere, 1, 1, 1, 1.0, 0.25},
  };
  // On the plane, u is 0.5 plus the offset over the size, and v is 0.5 minus it: x = 16 gives 0.5
  // + 6 / 8 = 1.25, which wraps to 0.25, while exactly 1 stays 1. On the sphere, u is a fraction
  // of a turn multiplied by the repeat factor before wrapping: 0.875 * 2 = 1.75 becomes 0.75.
  for (const Case& c : cases) {
    double u = -1, v = -1;
    MapToTexture(c.px, c.py, c.pz, &u, &v, c.mode, c.axis, 10, 20, 30, 8, 16, 4, c.repeatU, c.repeatV);
    EXPECT_NEAR(u, c.u, 1e-9) << c.name;
    EXPECT_NEAR(v, c.v, 1e-9) << c.name;
  }
}

TEST(MapToTexture, UnknownModeAndZeroSizes) {
  double u = 0.3, v = 0.4;
  // Mode 3 is none of the three mappings, so the values set beforehand must survive.
  MapToTexture(1, 2, 3, &u, &v, 3, 0, 0, 0, 0, 1, 1, 1, 1, 1);
  EXPECT_EQ(u, 0.3);
  EXPECT_EQ(v, 0.4);
  // A size of 0 on the mapped axis gives no number: the coordinate comes out as 0.
  MapToTexture(1, 2, 3, &u, &v, kMapPlane, 0, 0, 0, 0, 1, 1, 0, 1, 1);
  EXPECT_EQ(u, 0.0);
  // The vertical size is still 1, so v is computed as usual: 0.5 - 2 = -1.5, and subtracting its
  // floor of -2 leaves 0.5.
  EXPECT_DOUBLE_EQ(v, 0.5 - 2.0 - std::floor(0.5 - 2.0));
}

}  // namespace
