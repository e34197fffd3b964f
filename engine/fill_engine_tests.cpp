/*
 * Checks the fill engine by painting small pictures in black and white and comparing the greys
 * with values worked out from the gradient steps. The engine takes its input from globals: the
 * fill state, the displayed colours and the wand tolerance, which the fixture resets before each
 * test. Most tests go through the Fill helper, which paints a plain rectangle; tests of masks and
 * of the magic wand call FillPicture directly. The expected greys depend on the denominator, which
 * differs between passes with and without a mask. The last test repeats the fills on a large
 * picture with different thread counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/paint_test_support.h"
#include "picture/selection.h"
#include "testsupport/row_bands_fixtures.h"

using namespace painttest;

namespace {

// Black foreground, white background, and a fresh engine state for every test.
class FillEngineTest : public ::testing::Test {
 protected:
  // With A black and B white, step i of n shows directly as the grey i * 255 / n, truncated, which
  // is what the expected lists hold.
  void SetUp() override {
    TheFillState = FillState{};
    std::memset(DisplayedColors.foreground, 0, 3);
    std::memset(DisplayedColors.background, 255, 3);
    Tolerance = 0;
  }
  // A fill leaves the state's target pointing at the picture it painted, which the test has
  // destroyed by now; the reset drops that pointer.
  void TearDown() override { TheFillState = FillState{}; }

  // Sets type and angle in the shared state, then fills without a mask. The reference (-1, -1)
  // lies outside a rectangle that starts at 0 or later, so the custom cylinders fall back to the
  // middle. Swap and extrapolations are not touched: a test that needs them sets them first and
  // they hold for later calls.
  static void Fill(CPicture& picture, int type, int left, int top, int right, int bottom, int angle = 0) {
    TheFillState.fillType = type;
    TheFillState.angle = angle;
    FillPictureRect(&picture, -1, -1, left, top, right, bottom);
  }

  // Reads one channel only, which is enough while both colours are greys. The column at to is not
  // included.
  static std::vector<int> RowGreys(const CPicture& picture, int y, int from, int to) {
    std::vector<int> values;
    for (int x = from; x < to; ++x) values.push_back(PixelAt(picture, x, y)[0]);
    return values;
  }
  static std::vector<int> ColumnGreys(const CPicture& picture, int x, int from, int to) {
    std::vector<int> values;
    for (int y = from; y < to; ++y) values.push_back(PixelAt(picture, x, y)[0]);
    return values;
  }
};

TEST_F(FillEngineTest, RoundFloatAndAcosSigned) {
  // The halfway case goes up: 3 - 2.5 is not greater than 2.5 - 2. For -2.7 the truncated value is
  // -2, the distance to -1 is 1.7 and the other difference is negative, so it stays -2.
  EXPECT_EQ(RoundFloat(2.5), 3);
  EXPECT_EQ(RoundFloat(2.49), 2);
  EXPECT_EQ(RoundFloat(-2.5), -2);
  EXPECT_EQ(RoundFloat(-2.7), -2);
  EXPECT_DOUBLE_EQ(AcosSigned(0.0, -1.0), -std::acos(0.0));
  // A sine of exactly 0 counts as positive, so this direction is pi and never -pi.
  EXPECT_DOUBLE_EQ(AcosSigned(-1.0, 0.0), std::acos(-1.0));
  EXPECT_DOUBLE_EQ(AcosSigned(1.0000001, 0.0), 0.0);  // rounding past 1 stays defined
}

TEST_F(FillEngineTest, HorizontalGradientDenominatorWithAndWithoutMask) {
  auto picture = MakePicture(4, 2, Grey(9));
  Fill(*picture, kFillHorizontal, 0, 0, 4, 2);
  // Without a mask the four columns take steps 0 to 3 of 4: 63.75, 127.5 and 191.25 are truncated.
  EXPECT_EQ(RowGreys(*picture, 1, 0, 4), (std::vector<int>{0, 63, 127, 191}));

  CSelection mask;
  mask.Create(picture.get());
  mask.AddRectangle(0, 0, 4, 2);
  TheFillState.fillType = kFillHorizontal;
  // A left of -1 takes the rectangle from the mask's box, whose last column and row are made
  // exclusive by adding one.
  FillPicture(picture.get(), -1, -1, &mask, -1, -1, -1, -1);
  // Through a mask the denominator is the width plus one, so the steps are 255 / 5 = 51.
  EXPECT_EQ(RowGreys(*picture, 1, 0, 4), (std::vector<int>{0, 51, 102, 153}));
  // The state keeps the rectangle that was filled: the mask's box.
  EXPECT_EQ(TheFillState.left, 0);
  EXPECT_EQ(TheFillState.right, 4);
  EXPECT_EQ(TheFillState.bottom, 2);
}

TEST_F(FillEngineTest, ClippedGradientKeepsItsGeometry) {
  auto picture = MakePicture(4, 2);
  Fill(*picture, kFillHorizontal, -4, 0, 4, 2);  // width 8, half outside on the left
  // Column 0 is step 4 of 8, 4 * 255 / 8 = 127. Clipping before the ramp is calculated would start
  // it at 0 instead.
  EXPECT_EQ(RowGreys(*picture, 0, 0, 4), (std::vector<int>{127, 159, 191, 223}));
  Fill(*picture, kFillVertical, 0, -2, 4, 2);
  EXPECT_EQ(ColumnGreys(*picture, 3, 0, 2), (std::vector<int>{127, 191}));
}

TEST_F(FillEngineTest, CustomHorizontalCylinderSplitsAtTheReferenceRow) {
  auto picture = MakePicture(2, 6);
  TheFillState.fillType = kFillCustomHorizontalCylinder;
  FillPictureRect(picture.get(), 0, 2, 0, 0, 2, 6);
  // Two passes meet at row 2: rows 0 and 1 go from B toward A over 2 steps, rows 2 to 5 from A
  // toward B over 4. The slopes differ because each pass divides by its own height.
  EXPECT_EQ(ColumnGreys(*picture, 0, 0, 6), (std::vector<int>{255, 127, 0, 63, 127, 191}));
  // A reference outside the rectangle splits at the middle row.
  FillPictureRect(picture.get(), 0, 9, 0, 0, 2, 6);
  // The middle is 6 / 2 = 3, so both passes have 3 steps of 85.
  EXPECT_EQ(ColumnGreys(*picture, 1, 0, 6), (std::vector<int>{255, 170, 85, 0, 85, 170}));
}

TEST_F(FillEngineTest, SwapExchangesTheColoursOfEveryType) {
  for (int type = 0; type < kFillTypeCount; ++type) {
    auto plain = MakePicture(9, 7, Grey(77));
    auto swapped = MakePicture(9, 7, Grey(77));
    Fill(*plain, type, 0, 0, 9, 7, 30);
    // Exchanging the displayed colours and setting swap cancel each other, so both pictures must
    // match. Both are put back before the next type, or its plain picture would start from the
    // wrong colours.
    std::swap(DisplayedColors.foreground, DisplayedColors.background);
    TheFillState.swap = 1;
    Fill(*swapped, type, 0, 0, 9, 7, 30);
    TheFillState.swap = 0;
    std::swap(DisplayedColors.foreground, DisplayedColors.background);
    EXPECT_EQ(AllPixels(*plain), AllPixels(*swapped)) << kFillTypeNames[type];
  }
  auto solid = MakePicture(2, 2);
  TheFillState.swap = 1;
  // Here the colours are not exchanged, so swap alone makes A the white background.
  Fill(*solid, kFillSolid, 0, 0, 2, 2);
  EXPECT_EQ(PixelAt(*solid, 1, 1), Grey(255));
}

TEST_F(FillEngineTest, UnknownTypePaintsNothing) {
  auto picture = MakePicture(3, 3, Grey(40));
  // The count is one past the last type, so it reaches the default branch of the switch.
  Fill(*picture, kFillTypeCount, 0, 0, 3, 3);
  EXPECT_EQ(AllPixels(*picture), AllPixels(*MakePicture(3, 3, Grey(40))));
}

// Every type, with a rectangle larger than the picture and through a mask, paints only selected pixels
// inside the picture (the sanitizer build checks the writes).
TEST_F(FillEngineTest, EveryTypeStaysInsideThePictureAndTheMask) {
  for (int type = 0; type < kFillTypeCount; ++type) {
    auto picture = MakePicture(20, 15, Grey(77));
    CSelection mask;
    mask.Create(picture.get());
    mask.AddRectangle(3, 2, 12, 10);
    TheFillState.fillType = type;
    TheFillState.angle = 40;
    // The rectangle reaches past all four sides of the 20 x 15 picture. Its left is not -1, so it
    // is used as given and the mask's box is ignored; (5, 5) is only the reference point, since a
    // given mask rules out the magic wand.
    FillPicture(picture.get(), 5, 5, &mask, -6, -4, 26, 21);
    bool painted = false;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) {
        if (mask.IsUnselected(x, y)) {
          EXPECT_EQ(PixelAt(*picture, x, y), Grey(77)) << kFillTypeNames[type] << " at " << x << "," << y;
        } else {
          // Without this a type that paints nothing would pass, as the untouched pixels alone
          // would satisfy the check above.
          painted = painted || PixelAt(*picture, x, y) != Grey(77);
        }
      }
    EXPECT_TRUE(painted) << kFillTypeNames[type];
  }
}

TEST_F(FillEngineTest, MagicWandFillsTheClickedRegion) {
  auto picture = MakePicture(6, 4, Grey(200));
  for (int y = 0; y < 4; ++y) PutPixel(*picture, 3, y, Grey(10));  // a wall
  TheFillState.fillType = kFillSolid;
  // With tolerance 0 the region grows from (1, 1) over the greys of 200 and stops at the wall, so
  // columns 4 and 5 keep their colour although it is the same.
  FillPicture(picture.get(), 1, 1, nullptr, -1, -1, -1, -1);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(PixelAt(*picture, 0, y), Grey(0));
    EXPECT_EQ(PixelAt(*picture, 2, y), Grey(0));
    EXPECT_EQ(PixelAt(*picture, 3, y), Grey(10));
    EXPECT_EQ(PixelAt(*picture, 5, y), Grey(200));
  }
  // The grown region ends at column 2, and the exclusive right edge is one more.
  EXPECT_EQ(TheFillState.right, 3);
  // The grown selection is destroyed when the fill returns, so the state must not go on pointing
  // at it.
  EXPECT_EQ(TheFillState.mask, nullptr);

  // A start point outside the picture grows no region and fills nothing.
  const auto before = AllPixels(*picture);
  for (auto [x, y] : {std::pair{6, 1}, {2, 4}, {2, -1}}) {
    FillPicture(picture.get(), x, y, nullptr, -1, -1, -1, -1);
    EXPECT_EQ(AllPixels(*picture), before) << x << "," << y;
  }

  // Without a mask and with a negative x the rectangle in the state is filled, no magic wand.
  TheFillState.left = 4, TheFillState.top = 0, TheFillState.right = 6, TheFillState.bottom = 4;
  // With neither a mask nor a left edge given, no new rectangle is set and columns 4 and 5 from
  // the state are painted.
  FillPicture(picture.get(), -1, 0, nullptr, -1, -1, -1, -1);
  EXPECT_EQ(PixelAt(*picture, 5, 3), Grey(0));
  EXPECT_EQ(PixelAt(*picture, 3, 3), Grey(10));
}

TEST_F(FillEngineTest, CornerGradientsPutAAtTheirCorner) {
  struct Case {
    int type;
    int cornerX, cornerY;
  };
  for (const Case& c : {Case{kFillLeftTopCorner, 0, 0}, Case{kFillLeftBottomCorner, 0, 7},
                        Case{kFillRightTopCorner, 7, 0}, Case{kFillRightBottomCorner, 7, 7}}) {
    auto picture = MakePicture(8, 8, Grey(77));
    Fill(*picture, c.type, 0, 0, 8, 8);
    // The corner is the darkest pixel (the passes through a triangle stop a step short of A).
    const auto pixels = AllPixels(*picture);
    // For greys the smallest pixel is the darkest, so this finds A's side of the gradient without
    // naming its exact level.
    EXPECT_EQ(PixelAt(*picture, c.cornerX, c.cornerY), *std::min_element(pixels.begin(), pixels.end()))
        << kFillTypeNames[c.type];
    // L-shaped iso-colour lines: the two neighbours along the corner's edges are equal.
    const int dx = c.cornerX == 0 ? 1 : -1, dy = c.cornerY == 0 ? 1 : -1;
    // For the left top corner these are (3, 1) and (3, 0). Both lie in the triangle coloured by
    // column, at 3 * 255 / 9 = 85.
    EXPECT_EQ(PixelAt(*picture, c.cornerX + 3 * dx, c.cornerY + dy)[0],
              PixelAt(*picture, c.cornerX + 3 * dx, c.cornerY)[0])
        << kFillTypeNames[c.type];
  }
  // Left top on 5 x 5: rows by y over 5 steps, the upper-right triangle (diagonal included) by x over 6.
  auto picture = MakePicture(5, 5);
  // For example (2, 1) takes 2 * 255 / 6 = 85 from its column, while (1, 2) takes 2 * 255 / 5 =
  // 102 from its row.
  Fill(*picture, kFillLeftTopCorner, 0, 0, 5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelAt(*picture, x, y)[0], x >= y ? x * 255 / 6 : y * 255 / 5) << x << "," << y;
}

TEST_F(FillEngineTest, RectangleGradientHasAInTheMiddleAndBAtTheEdges) {
  auto picture = MakePicture(9, 9, Grey(77));
  // The middle of 9 is 9 / 2 = 4, truncated, so A falls on row 4 and column 4. The up and down
  // gradient is painted first and the triangles at the left and right go over it, which is why the
  // two directions have different steps.
  Fill(*picture, kFillRectangle, 0, 0, 9, 9);
  EXPECT_EQ(PixelAt(*picture, 4, 4), Grey(0));
  EXPECT_EQ(PixelAt(*picture, 0, 4), Grey(255));  // left triangle: across
  EXPECT_EQ(PixelAt(*picture, 4, 0), Grey(255));  // top triangle: down
  EXPECT_EQ(PixelAt(*picture, 1, 4), Grey(204));  // 255 - 255 / 5 through the triangle mask
  EXPECT_EQ(PixelAt(*picture, 4, 1), Grey(191));  // 255 - 255 / 4 without a mask
}

TEST_F(FillEngineTest, CircularGradientOfFiveByFive) {
  auto picture = MakePicture(5, 5);
  Fill(*picture, kFillCircular, 0, 0, 5, 5);
  const std::vector<std::vector<int>> expected = {{255, 255, 255, 255, 255},
                                                  {255, 127, 127, 127, 255},
                                                  {255, 127, 0, 127, 255},
                                                  {255, 127, 127, 127, 255},
                                                  {255, 255, 255, 255, 255}};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(RowGreys(*picture, y, 0, 5), expected[y]) << "row " << y;
  // An even width: the two middle columns both take the centre column's colour.
  auto even = MakePicture(6, 5);
  Fill(*even, kFillCircular, 0, 0, 6, 5);
  // The pixels next to the middle pair are already B, with no level between.
  EXPECT_EQ(RowGreys(*even, 2, 0, 6), (std::vector<int>{255, 255, 0, 0, 255, 255}));
}

TEST_F(FillEngineTest, CustomCircularFromTheLeftEdge) {
  auto picture = MakePicture(10, 3);
  TheFillState.fillType = kFillCustomCircular;
  FillPictureRect(picture.get(), 0, 1, 0, 0, 10, 3);
  EXPECT_EQ(PixelAt(*picture, 0, 1), Grey(0));
  EXPECT_EQ(PixelAt(*picture, 9, 1), Grey(9 * 255 / 10));  // radius 10: one step short of B
  // A reference outside moves to the middle and stays there.
  FillPictureRect(picture.get(), 40, 1, 0, 0, 10, 3);
  EXPECT_EQ(TheFillState.referenceX, 5);
  EXPECT_EQ(PixelAt(*picture, 5, 1), Grey(0));
}

TEST_F(FillEngineTest, LinearGradientAngles) {
  auto picture = MakePicture(4, 3);
  Fill(*picture, kFillLinear, 0, 0, 4, 3, 90);
  EXPECT_EQ(RowGreys(*picture, 2, 0, 4), (std::vector<int>{0, 51, 102, 153}));
  Fill(*picture, kFillLinear, 0, 0, 4, 3, 270);
  // The direction is reversed, but A itself is not reached: the columns take steps 4 to 1 of 5.
  EXPECT_EQ(RowGreys(*picture, 0, 0, 4), (std::vector<int>{204, 153, 102, 51}));

  auto reference = MakePicture(7, 5);
  auto other = MakePicture(7, 5);
  // The angles of each pair differ by a full turn and must paint the same picture.
  for (auto [a, b] : {std::pair{0, 360}, {270, -90}, {33, 393}}) {
    Fill(*reference, kFillLinear, 0, 0, 7, 5, a);
    Fill(*other, kFillLinear, 0, 0, 7, 5, b);
    EXPECT_EQ(AllPixels(*reference), AllPixels(*other)) << a << " and " << b;
  }
  Fill(*reference, kFillLinear, 0, 0, 7, 5, 0);
  // The denominator is the height plus one even without a mask, 255 / 6 = 42.5 a step.
  EXPECT_EQ(ColumnGreys(*reference, 3, 0, 5), (std::vector<int>{0, 42, 85, 127, 170}));  // down from A
}

TEST_F(FillEngineTest, CylinderAndExtrapolatedEnd) {
  auto picture = MakePicture(5, 2);
  Fill(*picture, kFillCylinder, 0, 0, 5, 2, 90);
  EXPECT_EQ(RowGreys(*picture, 0, 0, 5), (std::vector<int>{255, 170, 0, 0, 170}));

  // Through a mask the column just right of the rectangle is painted with the last entry, which the
  // extrapolation turns into B.
  auto wide = MakePicture(6, 2, Grey(77));
  CSelection mask;
  mask.Create(wide.get());
  // Everything is selected, so the mask hides nothing and the fill's own geometry decides where
  // painting ends.
  mask.SelectAll();
  TheFillState.fillType = kFillLinear;
  TheFillState.angle = 90;
  FillPicture(wide.get(), 0, 0, &mask, 0, 0, 4, 1);
  // Column 4 is step 4 of 5, 204, although the rectangle ends before it; column 5 keeps the old
  // grey.
  EXPECT_EQ(RowGreys(*wide, 0, 0, 6), (std::vector<int>{0, 51, 102, 153, 204, 77}));
  TheFillState.extrapolations = 1;
  FillPicture(wide.get(), 0, 0, &mask, 0, 0, 4, 1);
  EXPECT_EQ(RowGreys(*wide, 0, 0, 6), (std::vector<int>{0, 51, 102, 153, 255, 77}));
}

TEST_F(FillEngineTest, RadialAndSpiralAroundTheCentre) {
  for (int type : {kFillRadial, kFillSpiral}) {
    auto picture = MakePicture(5, 5);
    Fill(*picture, type, 0, 0, 5, 5, 0);
    // The level for k degrees of a full turn, truncated: 90 gives 63 and 180 gives 127. The angle
    // runs from the right through the top.
    auto grey = [&](int k) { return Grey(static_cast<uint8_t>(255.0f * (1.0f / 360.0f) * k)); };
    EXPECT_EQ(PixelAt(*picture, 3, 2), grey(0)) << kFillTypeNames[type];    // right
    EXPECT_EQ(PixelAt(*picture, 2, 1), grey(90)) << kFillTypeNames[type];   // above
    EXPECT_EQ(PixelAt(*picture, 1, 2), grey(180)) << kFillTypeNames[type];  // left
    // The pixel below comes out one degree short of 270, so its level is 190 and not 191.
    EXPECT_EQ(PixelAt(*picture, 2, 3), grey(269)) << kFillTypeNames[type];  // below
    EXPECT_EQ(PixelAt(*picture, 2, 2), grey(90)) << kFillTypeNames[type];   // the centre itself
  }
  // The seam follows the angle.
  auto turned = MakePicture(5, 5);
  Fill(*turned, kFillRadial, 0, 0, 5, 5, 90);
  // With the angle at 90 the pixel above, which was a quarter of the way to B, becomes A.
  EXPECT_EQ(PixelAt(*turned, 2, 1), Grey(0));
}

TEST_F(FillEngineTest, SplitRowsPaintEveryGradientAsOneThread) {
  testsupport::SplitScene scene;
  ASSERT_TRUE(scene.Make());
  const CPicture& picture = scene.picture;
  TheFillState.extrapolations = 1;
  for (int type = 0; type < kFillTypeCount; ++type)
    for (int angle : {0, 35}) {
      EXPECT_TRUE(testsupport::SameOnEveryThreadCount(picture, [&](CPicture& p) { Fill(p, type, 25, 17, 1700, 1000, angle); }))
          << kFillTypeNames[type] << " " << angle;
      EXPECT_TRUE(testsupport::SameOnEveryThreadCount(picture, [&](CPicture& p) {
        TheFillState.fillType = type;
        TheFillState.angle = angle;
        // Only the left of -1 matters here: it selects the mask's box, and the three zeros are not
        // used.
        FillPicture(&p, -1, -1, &scene.mask, -1, 0, 0, 0);
      })) << kFillTypeNames[type] << " " << angle << " masked";
    }
}

}  // namespace
