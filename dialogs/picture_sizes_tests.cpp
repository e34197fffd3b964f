// The sizes the picture dialogs compute, without a window.
#include <gtest/gtest.h>

#include <climits>

#include "dialogs/picture_sizes.h"

// In the table `side` is the expected result for `other`, while `percent` is `to` measured against
// `from`, so the two columns test separate functions.
TEST(PictureSizes, KeptRatioAndPercentagesUse64BitIntegers) {
  struct Case {
    int from, other, to, side, percent;
  } cases[] = {
      {640, 480, 333, 249, 52},    // the worked example
      {100, 100, 29, 29, 29},      // a double 0.29 would truncate to 28
      {32000, 32000, 31999, 31999, 99},
      {1, 32000, 32000, 32000, 3200000},  // the product exceeds 32 bits; the side is clamped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepRatioSide(c.from, c.other, c.to), c.side) << c.from << " " << c.to;
    EXPECT_EQ(SizePercent(c.to, c.from), c.percent) << c.from << " " << c.to;
  }
  // Zero as the current side has defined results: the other side comes back unchanged and the
  // percentage is 0, with no division.
  EXPECT_EQ(KeepRatioSide(0, 480, 10), 480);
  EXPECT_EQ(SizePercent(5, 0), 0);
  EXPECT_EQ(PercentOfSize(640, 50), 320);
  EXPECT_EQ(PercentOfSize(480, 50), 240);
  EXPECT_EQ(PercentOfSize(101, INT_MAX), INT_MAX) << "held, never wrapped to a negative centre";
  EXPECT_EQ(PercentOfSize(32000, INT_MIN), INT_MIN);
  EXPECT_EQ(ClampPictureSide(0), 1);
  EXPECT_EQ(ClampPictureSide(-7), 1);
  // The low 32 bits of this value are all zero, so narrowing it to int before the clamp would give
  // 1 instead of 32000.
  EXPECT_EQ(ClampPictureSide(int64_t{1} << 40), 32000);
}

// The 3 x 7 case is a tie, 300 x 7 = 700 x 3, and takes the width branch, where 7 x 300 / 3 is
// still exactly 700. In the elongated cases the short side truncates to 0 and is raised to 1.
TEST(PictureSizes, BestFitTakesTheLimitingSideExactly) {
  struct Case {
    PictureSize source, box, fit;
  } cases[] = {
      {{300, 100}, {640, 480}, {640, 213}},
      {{100, 300}, {640, 480}, {160, 480}},
      {{3, 7}, {300, 700}, {300, 700}},  // float scales miss 700 by one
      {{32000, 1}, {100, 100}, {100, 1}},  // keeps at least one pixel
      {{1, 32000}, {100, 100}, {1, 100}},
  };
  for (const Case& c : cases) {
    const PictureSize fit = BestFitSize(c.source, c.box);
    EXPECT_EQ(fit.width, c.fit.width) << c.source.width << "x" << c.source.height;
    EXPECT_EQ(fit.height, c.fit.height) << c.source.width << "x" << c.source.height;
  }
}

// Odd sizes on both axes expose any mismatch between the two halvings. At code 8 the far edges
// must meet: 13 + 7 = 20 and 6 + 5 = 11.
TEST(PictureSizes, CanvasAnchorsPutOddPicturesOnTheCorners) {
  const PictureSize picture{7, 5};
  const PictureSize canvas{20, 11};
  struct Case {
    int code, left, top;
  } cases[] = {{0, 0, 0}, {2, 13, 0}, {6, 0, 6}, {8, 13, 6}, {4, 10 - 3, 5 - 2}};
  for (const Case& c : cases) {
    const CanvasPoint corner = CanvasPictureCorner(CanvasAnchorCentre(c.code, picture, canvas), picture);
    EXPECT_EQ(corner.x, c.left) << c.code;
    EXPECT_EQ(corner.y, c.top) << c.code;
  }
}
