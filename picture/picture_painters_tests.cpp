/*
 * Checks the painters on small pictures by reading pixels and alpha back through the row pointers.
 * New pictures start black, so counting pixels of one colour shows both what was painted and what
 * was left alone. Tests of copies, flips and crops use Numbered, whose pixels carry their own
 * coordinates, so a value read back tells which source pixel it came from.
 */
#include "picture/picture_painters.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/picture.h"

namespace {

// Bytes are blue, green, red, which is why kRed has its 255 last and kBlue first.
const uint8_t kBlack[3] = {0, 0, 0};
const uint8_t kRed[3] = {0, 0, 255};
const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kBlue[3] = {255, 0, 0};

// A picture whose pixel (x, y) holds (x, y, 7) and whose alpha holds x + 10 * y.
std::unique_ptr<CPicture> Numbered(int width, int height) {
  auto picture = std::make_unique<CPicture>();
  // EXPECT is used because ASSERT returns without a value and so only compiles in a function
  // returning void.
  EXPECT_EQ(picture->Create(width, height), 1);
  EXPECT_EQ(picture->CreateAlpha(), 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture->GetRow(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      // The constant 7 keeps numbered pixels from ever equalling black, even the one at (0, 0).
      p[2] = 7;
      // Values stay distinct while the width is at most 10; the largest picture used here, 6 x 4,
      // ends at 5 + 30 = 35.
      picture->GetAlphaRow(y)[x] = static_cast<uint8_t>(x + 10 * y);
    }
  return picture;
}

// The coordinates must lie inside the picture, as GetRow does not check them.
bool PixelIs(const CPicture& picture, int x, int y, const uint8_t* bgr) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return p[0] == bgr[0] && p[1] == bgr[1] && p[2] == bgr[2];
}

// Scans the whole picture, so a stray pixel outside the expected area changes the count too.
int CountPixels(const CPicture& picture, const uint8_t* bgr) {
  int count = 0;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) count += PixelIs(picture, x, y, bgr) ? 1 : 0;
  return count;
}

TEST(PicturePainters, SolidFillIsHalfOpenAndEmptySpansPaintNothing) {
  CPicture picture;
  ASSERT_EQ(picture.Create(10, 10), 1);
  // Left equals right here and top equals bottom in the next call; with an exclusive far edge both
  // are empty.
  FillPictureSolidRect(&picture, 5, 0, 5, 10, kRed);
  FillPictureSolidRect(&picture, 0, 3, 10, 3, kRed);
  EXPECT_EQ(CountPixels(picture, kRed), 0);
  FillPictureSolidRect(&picture, -4, 8, 3, 40, kRed);  // clipped to columns 0..2 of rows 8..9
  // Three columns by two rows.
  EXPECT_EQ(CountPixels(picture, kRed), 6);
  EXPECT_TRUE(PixelIs(picture, 2, 9, kRed));
}

TEST(PicturePainters, GradientKeepsFixedPointSteps) {
  CPicture picture;
  ASSERT_EQ(picture.Create(256, 2), 1);
  FillPictureGradient(&picture, 0, 0, 255, 2, kBlack, kRed);
  // Byte 2 is red, the only channel that changes between black and red. Row 1 is read to show that
  // the fill reaches below the top row.
  EXPECT_EQ(picture.GetRow(1)[3 * 255 + 2], 254);  // 255 * 65280 >> 16, one step short of 255
  EXPECT_EQ(picture.GetRow(0)[2], 0);
  EXPECT_EQ(picture.GetRow(0)[3 * 128 + 2], (128 * 65280) >> 16);

  CPicture column;
  ASSERT_EQ(column.Create(1, 4), 1);
  FillPictureGradientV(&column, 0, 0, 1, 3, kBlack, kWhite);
  // Four rows give a step of 255 * 65536 / 4, so row 3 holds 191 (191.25 cut down), not 255.
  EXPECT_EQ(column.GetRow(3)[0], (3 * ((255 * 65536) / 4)) >> 16);
}

// Band counts of zero or less must return before the division by the count. Both end colours are
// white, so any band painted would show up against black.
TEST(PicturePainters, GradientOfNoColumnsDrawsNothing) {
  CPicture picture;
  ASSERT_EQ(picture.Create(4, 4), 1);
  FillPictureGradient(&picture, 3, 0, 1, 4, kWhite, kWhite);   // right + 1 - left = -1
  FillPictureGradient(&picture, 3, 0, 2, 4, kWhite, kWhite);   // 0 columns
  FillPictureGradientV(&picture, 0, 3, 4, 2, kWhite, kWhite);  // 0 rows
  EXPECT_EQ(CountPixels(picture, kWhite), 0);
}

TEST(PicturePainters, FrameAndBorderCorners) {
  CPicture picture;
  ASSERT_EQ(picture.Create(4, 4), 1);
  DrawPictureFrame(&picture, 0, 0, 3, 3, kWhite, kRed);
  // The outline of a 4 x 4 square has 16 - 4 = 12 pixels, and no corner is counted twice because
  // each ends up in one colour.
  EXPECT_EQ(CountPixels(picture, kWhite) + CountPixels(picture, kRed), 12);
  EXPECT_TRUE(PixelIs(picture, 0, 0, kWhite));
  EXPECT_TRUE(PixelIs(picture, 3, 0, kRed));   // top-right: right column drawn last
  EXPECT_TRUE(PixelIs(picture, 0, 3, kWhite)); // bottom-left: left column drawn after the bottom row
  EXPECT_TRUE(PixelIs(picture, 3, 3, kRed));
  EXPECT_TRUE(PixelIs(picture, 1, 1, kBlack));
  DrawPictureBorder(&picture, 1, 1, 2, 2, kBlue, 1);
  // A 2 x 2 rectangle is all outline, so one pass covers its four pixels.
  EXPECT_EQ(CountPixels(picture, kBlue), 4);
}

TEST(PicturePainters, BlockCopyClipsBothPictures) {
  auto source = Numbered(6, 4);
  struct Case {
    int dx, dy, w, h, sx, sy;
    int expectX, expectY;        // a destination pixel that must have been written
    int fromX, fromY;            // the source pixel it must hold
    int untouchedX, untouchedY;  // a destination pixel that must stay black
  } cases[] = {
      {-2, 0, 4, 2, 0, 0, 0, 0, 2, 0, 2, 0},  // the two leftmost source columns fall outside
      {1, -1, 3, 3, 0, 0, 1, 0, 0, 1, 0, 0},  // the top source row falls outside
      {3, 2, 9, 9, 4, 2, 4, 3, 5, 3, 2, 2},   // clipped by the source's and destination's far edges
  };
  // Pixels and alpha are copied with the same arguments and checked at the same place, so a
  // difference in clipping between the two functions would show. In the third case the 9 x 9 block
  // shrinks to 2 x 2, and destination (4, 3) holds source (5, 3) with alpha 35.
  for (const Case& c : cases) {
    CPicture destination;
    ASSERT_EQ(destination.Create(5, 4), 1);
    ASSERT_EQ(destination.CreateAlpha(), 1);
    CopyPictureBlock(&destination, c.dx, c.dy, c.w, c.h, source.get(), c.sx, c.sy);
    CopyAlphaBlock(&destination, c.dx, c.dy, c.w, c.h, source.get(), c.sx, c.sy);
    const uint8_t expected[3] = {static_cast<uint8_t>(c.fromX), static_cast<uint8_t>(c.fromY), 7};
    EXPECT_TRUE(PixelIs(destination, c.expectX, c.expectY, expected)) << c.dx << "," << c.dy;
    EXPECT_EQ(destination.GetAlphaRow(c.expectY)[c.expectX], c.fromX + 10 * c.fromY);
    EXPECT_TRUE(PixelIs(destination, c.untouchedX, c.untouchedY, kBlack));
  }
  CPicture destination;
  ASSERT_EQ(destination.Create(5, 4), 1);
  // Neither start is moved into the source, as dx is 0 in both calls, so nothing is copied and all
  // 5 x 4 = 20 pixels stay black.
  CopyPictureBlock(&destination, 0, 0, 3, 3, source.get(), 6, 0);  // source column outside
  CopyPictureBlock(&destination, 0, 0, 3, 3, source.get(), -1, 0);
  EXPECT_EQ(CountPixels(destination, kBlack), 20);
}

TEST(PicturePainters, FlipsAndCropCarryAlpha) {
  auto picture = Numbered(3, 2);
  FlipPictureHorizontal(picture.get());
  EXPECT_EQ(picture->GetRow(0)[0], 2);
  // Row 1 held alpha 10, 11, 12 and is now reversed.
  EXPECT_EQ(picture->GetAlphaRow(1)[0], 12);
  FlipPictureVertical(picture.get());
  // The second flip works on the result of the first: the old row 1, with alpha 12, 11, 10, is now
  // on top. Byte 1 holds the original y.
  EXPECT_EQ(picture->GetRow(0)[1], 1);
  EXPECT_EQ(picture->GetAlphaRow(0)[2], 10);

  auto numbered = Numbered(6, 4);
  // The corners are given in reverse order and both count, so columns 2..4 and rows 1..3 remain.
  EXPECT_EQ(CropPicture(numbered.get(), 4, 3, 2, 1), 1);
  EXPECT_EQ(numbered->GetWidth(), 3);
  EXPECT_EQ(numbered->GetHeight(), 3);
  EXPECT_EQ(numbered->GetRow(0)[0], 2);
  // The last pixel of the crop comes from (4, 3) of the numbered picture.
  EXPECT_EQ(numbered->GetAlphaRow(2)[2], 4 + 30);
  // The picture is only 3 x 3 by now, so the rectangle lies wholly outside and the crop reports 0.
  EXPECT_EQ(CropPicture(numbered.get(), 10, 10, 20, 20), 0);
}

TEST(PicturePainters, AlphaRectNeedsAnAlphaPlane) {
  CPicture picture;
  ASSERT_EQ(picture.Create(4, 4), 1);
  FillAlphaRect(&picture, 0, 0, 4, 4, 9);  // no plane: nothing happens
  ASSERT_EQ(picture.CreateAlpha(), 1);
  // Clipped to columns 1..3 of row 1; the 255 checked beside and below it is the opaque fill of
  // CreateAlpha.
  FillAlphaRect(&picture, 1, 1, 9, 2, 9);
  EXPECT_EQ(picture.GetAlphaRow(1)[3], 9);
  EXPECT_EQ(picture.GetAlphaRow(1)[0], 255);
  EXPECT_EQ(picture.GetAlphaRow(2)[1], 255);
}

}  // namespace
