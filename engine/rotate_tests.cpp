/*
 * Checks RotatePicture by comparing pictures and single pixels with results obtained another way:
 * an equivalent angle, RotatePictureLeft, an unmasked rotation or a source pixel worked out by
 * hand. Rotated turns a copy, so the original stays available for comparison. The last tests stop
 * a rotation midway and compare runs on different numbers of threads.
 */
#include "engine/rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/pixel_ops.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/row_bands_fixtures.h"

namespace {

using testsupport::FillPattern;
using testsupport::SamePixels;

// A turned copy, kept alive by the caller.
const CPicture& Rotated(const CPicture& original, const RotateSettings& settings, const CSelection* mask = nullptr) {
  // The vector holds pointers, so references returned earlier stay valid when it grows and
  // reallocates. The copies live until the program ends.
  static std::vector<std::unique_ptr<CPicture>> results;
  results.push_back(std::make_unique<CPicture>());
  results.back()->Copy(&original);
  EXPECT_EQ(RotatePicture(results.back().get(), settings, mask, nullptr), 1);
  return *results.back();
}

const uint8_t* Pixel(const CPicture& picture, int x, int y) { return picture.GetRow(y) + 3 * x; }

TEST(RotateTest, AnglesFoldAndQuarterTurnsAreExact) {
  CPicture picture;
  ASSERT_TRUE(FillPattern(picture, 9, 9, false));
  for (int smooth = 0; smooth < 2; ++smooth)
    for (int repeat = 0; repeat < 2; ++repeat) {
      RotateSettings s;
      // This is the exact middle of a 9 x 9 picture, so quarter turns map pixels onto pixels and
      // smoothing has nothing to blend.
      s.centerX = s.centerY = 4;
      s.smooth = smooth;
      s.repeat = repeat;
      s.angle = 0;
      EXPECT_TRUE(SamePixels(Rotated(picture, s), picture));
      // Angles a whole number of turns apart must agree: 450 - 360 = 90 and -400 + 720 = 320.
      for (const auto& [angle, same] : {std::pair{360, 0}, {-90, 270}, {450, 90}, {-400, 320}}) {
        RotateSettings t = s;
        t.angle = angle;
        s.angle = same;
        EXPECT_TRUE(SamePixels(Rotated(picture, t), Rotated(picture, s))) << angle;
      }
      // A positive quarter turn about the centre of an odd square is the counter-clockwise turn.
      s.angle = 90;
      CPicture left;
      left.Copy(&picture);
      ASSERT_EQ(RotatePictureLeft(&left, nullptr), 1);
      EXPECT_TRUE(SamePixels(Rotated(picture, s), left)) << smooth << repeat;
    }
  const auto c = AngleCoefficients(30);
  // The factor uses 3.1415 rather than a full pi. The difference, about 0.000013 in this sine, is
  // far more than EXPECT_DOUBLE_EQ accepts.
  EXPECT_DOUBLE_EQ(c.sine, std::sin(30 * (3.1415 / 180)));
}

TEST(RotateTest, OutsidePointsTakeTheBackgroundOrWrap) {
  CPicture picture;
  ASSERT_TRUE(FillPattern(picture, 4, 4, false));
  RotateSettings s;
  s.angle = 45;  // about (0, 0): destination (0, 1) maps to x = -0.707, y = 0.707
  s.background[0] = 1;
  s.background[1] = 2;
  s.background[2] = 3;
  const CPicture& nearest = Rotated(picture, s);
  // x = -0.707 is below 0, so the point counts as outside, although truncation would make it
  // column 0.
  EXPECT_EQ(std::vector<uint8_t>(Pixel(nearest, 0, 1), Pixel(nearest, 0, 1) + 3), (std::vector<uint8_t>{1, 2, 3}));
  s.repeat = 1;  // truncation toward zero: column 0, row 0
  const CPicture& wrapped = Rotated(picture, s);
  EXPECT_TRUE(std::equal(Pixel(wrapped, 0, 1), Pixel(wrapped, 0, 1) + 3, Pixel(picture, 0, 0)));
  // A quarter turn about (0, 0): destination (2, 1) maps to x = -1, y = 2, which wraps to the last column.
  s.angle = 90;
  const CPicture& quarter = Rotated(picture, s);
  EXPECT_TRUE(std::equal(Pixel(quarter, 2, 1), Pixel(quarter, 2, 1) + 3, Pixel(picture, 3, 2)));
  // The source point has whole coordinates, so both fractions are 0 and blending must return the
  // single source pixel.
  s.smooth = 1;
  const CPicture& smoothQuarter = Rotated(picture, s);
  EXPECT_TRUE(std::equal(Pixel(smoothQuarter, 2, 1), Pixel(smoothQuarter, 2, 1) + 3, Pixel(picture, 3, 2)));
}

TEST(RotateTest, MaskKeepsUnselectedPixels) {
  CPicture picture;
  ASSERT_TRUE(FillPattern(picture, 12, 10, true));
  CSelection mask;
  ASSERT_EQ(mask.Create(&picture), 1);
  mask.AddEllipse(2, 2, 9, 8);
  RotateSettings s;
  s.angle = 33;
  s.centerX = 6;
  s.centerY = 5;
  s.smooth = 1;
  const CPicture& turned = Rotated(picture, s, &mask);
  // The same turn without a mask shows what the selected pixels must become.
  const CPicture& whole = Rotated(picture, s);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const CPicture& expected = mask.IsUnselected(x, y) ? picture : whole;
      EXPECT_TRUE(std::equal(Pixel(turned, x, y), Pixel(turned, x, y) + 3, Pixel(expected, x, y))) << x << "," << y;
      // Alpha keeps its place even where the colour is turned.
      EXPECT_EQ(turned.GetAlpha(x, y), picture.GetAlpha(x, y));
    }
  // A mask smaller than the picture: columns and rows past it count as unselected.
  CPicture small;
  small.Create(5, 5);
  CSelection smallMask;
  smallMask.Create(&small);
  smallMask.SelectAll();
  // The 5 x 5 mask selects columns and rows 0 to 4, so (4, 4) is turned while (5, 4) and (4, 5)
  // keep the original colour.
  const CPicture& partly = Rotated(picture, s, &smallMask);
  EXPECT_TRUE(std::equal(Pixel(partly, 4, 4), Pixel(partly, 4, 4) + 3, Pixel(whole, 4, 4)));
  EXPECT_TRUE(std::equal(Pixel(partly, 5, 4), Pixel(partly, 5, 4) + 3, Pixel(picture, 5, 4)));
  EXPECT_TRUE(std::equal(Pixel(partly, 4, 5), Pixel(partly, 4, 5) + 3, Pixel(picture, 4, 5)));
}

TEST(RotateTest, StopLeavesTheRestUntouched) {
  CPicture picture;
  ASSERT_TRUE(FillPattern(picture, 8, 40, false));
  RotateSettings s;
  s.angle = 180;
  s.centerX = 4;
  s.centerY = 20;
  const CPicture& whole = Rotated(picture, s);
  // Static, so that the lambda below can use it without a capture. It is cleared because it would
  // keep its entries if the test ran again in the same process.
  static std::vector<int> steps;
  steps.clear();
  const ProgressOps stopAt20 = {[](int, int) {}, [](int p) { steps.push_back(p); return p == 20 ? 0 : 1; },
                                [](const char*, const char*) {}};
  CPicture stopped;
  stopped.Copy(&picture);
  EXPECT_EQ(RotatePicture(&stopped, s, nullptr, &stopAt20), 0);
  // A report comes before each band of ten rows. The answer 0 at 20 stops the work with rows 0 to
  // 19 turned.
  EXPECT_EQ(steps, (std::vector<int>{0, 10, 20}));
  for (int y = 0; y < 40; ++y) {
    const CPicture& expected = y < 20 ? whole : picture;
    // A row of 8 pixels takes 24 bytes.
    EXPECT_TRUE(std::equal(stopped.GetRow(y), stopped.GetRow(y) + 24, expected.GetRow(y))) << y;
  }
}

}  // namespace

TEST(RotateTest, SplitRowsTurnAsOneThreadAndStopTogether) {
  testsupport::SplitScene scene;
  ASSERT_TRUE(scene.Make());
  const CPicture& picture = scene.picture;
  for (int smooth = 0; smooth < 2; ++smooth)
    for (int repeat = 0; repeat < 2; ++repeat)
      for (const CSelection* m : scene.Masks()) {
        RotateSettings s;
        s.angle = 30;
        s.centerX = 750;
        s.centerY = 500;
        s.smooth = smooth;
        s.repeat = repeat;
        // The smooth, repeat and mask settings each choose a different branch of the pixel loop,
        // so their combinations are compared one by one.
        EXPECT_TRUE(testsupport::SameOnEveryThreadCount(picture, [&](CPicture& p) { RotatePicture(&p, s, m, nullptr); }))
            << smooth << repeat << (m != nullptr);
      }
  RotateSettings s;
  s.angle = 30;
  EXPECT_TRUE(testsupport::StopsOnEveryThread(picture, [&](CPicture& p, const ProgressOps* progress) {
    return RotatePicture(&p, s, nullptr, progress);
  }));
}
