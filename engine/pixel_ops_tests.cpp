/*
 * Checks the picture operations on small pictures whose results can be worked out by hand, plus
 * one larger than a tile of the quarter turn. Solid and FillPattern build the inputs, At reads
 * single colours, and SamePixels compares whole pictures. Turns are checked both against the
 * expected place of a pixel and by turning back to the original. The blending tests pin exact
 * rounding, so a changed formula shows up even when it is off by one.
 */
#include "engine/pixel_ops.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/picture.h"
#include "picture/sprite.h"
#include "testsupport/picture_fixtures.h"

namespace {

using testsupport::FillPattern;
using testsupport::SamePixels;

// Returns the three colour bytes as a vector, so that one EXPECT_EQ compares a whole pixel and
// prints it on failure.
std::vector<uint8_t> At(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

void Solid(CPicture& picture, int width, int height, std::vector<uint8_t> bgr) {
  picture.Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, bgr.data());
}

TEST(PixelOpsTest, GreyIsTheIntegerMeanWithAGreyPalette) {
  CPicture picture;
  Solid(picture, 2, 1, {10, 20, 31});
  MakeGrayPicture(&picture);
  EXPECT_EQ(At(picture, 1, 0), (std::vector<uint8_t>{20, 20, 20}));
  ASSERT_EQ(picture.GetPaletteCount(), 256);
  // Reads the middle byte of entry 200; each palette entry takes three bytes.
  EXPECT_EQ(picture.GetPalette()[3 * 200 + 1], 200);
}

TEST(PixelOpsTest, QuarterAndHalfTurns) {
  CPicture picture, original;
  ASSERT_TRUE(FillPattern(picture, 3, 2, true));
  picture.SetFormatName("GIF");
  original.Copy(&picture);
  ASSERT_EQ(RotatePictureRight(&picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), 2);
  ASSERT_EQ(picture.GetHeight(), 3);
  EXPECT_EQ(At(picture, 0, 0), At(original, 0, 1));  // old bottom-left
  // With the old height 2, old (2, 0) lands at (2 - 1 - 0, 2) = (1, 2).
  EXPECT_EQ(At(picture, 1, 2), At(original, 2, 0));
  EXPECT_EQ(picture.GetAlpha(0, 0), original.GetAlpha(0, 1));
  EXPECT_EQ(picture.GetFormatName(), "GIF");
  ASSERT_EQ(RotatePictureLeft(&picture, nullptr), 1);
  EXPECT_TRUE(SamePixels(picture, original));
  // The picture equals the original again here, so this is a single left turn of it: with the old
  // width 3, old (2, 0) lands at (0, 3 - 1 - 2) = (0, 0).
  ASSERT_EQ(RotatePictureLeft(&picture, nullptr), 1);
  EXPECT_EQ(At(picture, 0, 0), At(original, 2, 0));  // old top-right
  EXPECT_EQ(picture.GetAlpha(1, 2), original.GetAlpha(0, 1));

  // Covers an odd height with a middle row that is its own mirror, an even square, and a single
  // pixel.
  for (const auto& [w, h] : {std::pair{5, 3}, {4, 4}, {1, 1}}) {
    CPicture half, before;
    ASSERT_TRUE(FillPattern(half, w, h, true));
    before.Copy(&half);
    RotatePicture180(&half, nullptr);
    EXPECT_EQ(At(half, 0, 0), At(before, w - 1, h - 1));
    EXPECT_EQ(half.GetAlpha(w - 1, 0), before.GetAlpha(0, h - 1));
    RotatePicture180(&half, nullptr);
    EXPECT_TRUE(SamePixels(half, before));
  }
}

TEST(PixelOpsTest, QuarterTurnsOfPicturesLargerThanATileMoveEveryPixelAndKeepTheDescription) {
  CPicture picture, original;
  // With tiles of 64, the 130 columns split into 64, 64 and 2 and the 70 rows into 64 and 6, so
  // full and cut-off tiles are both turned.
  ASSERT_TRUE(FillPattern(picture, 130, 70, true));
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 130; ++x) {
      // Blue holds x and green holds y, so every pixel has its own colour and a misplaced one
      // cannot go unnoticed.
      const uint8_t bgr[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)};
      picture.SetPixel(x, y, bgr);
      picture.SetAlpha(x, y, static_cast<uint8_t>(x + 2 * y));
    }
  picture.SetFilePath("/pictures/turned.png");
  picture.SetCreatorText("scanner");
  picture.SetResolution(300);
  original.Copy(&picture);
  ASSERT_EQ(RotatePictureRight(&picture, nullptr), 1);
  ASSERT_EQ(picture.GetWidth(), 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 130; ++x) {
      ASSERT_EQ(At(picture, 69 - y, x), At(original, x, y)) << x << "," << y;
      ASSERT_EQ(picture.GetAlpha(69 - y, x), original.GetAlpha(x, y)) << x << "," << y;
    }
  EXPECT_EQ(picture.GetFilePath(), "/pictures/turned.png");
  EXPECT_EQ(picture.GetCreatorText(), "scanner");
  EXPECT_EQ(picture.GetResolution(), 300u);
  ASSERT_EQ(RotatePictureLeft(&picture, nullptr), 1);
  EXPECT_TRUE(SamePixels(picture, original));
  EXPECT_EQ(picture.GetAlpha(129, 69), original.GetAlpha(129, 69));
}

TEST(PixelOpsTest, TurnProgressCountsColourThenAlphaRows) {
  // The lambdas below capture nothing, so they can reach these vectors only because they are
  // static; steps is cleared because it would keep its contents if the test ran again.
  static std::vector<int> steps;
  static std::vector<int> range;
  steps.clear();
  const ProgressOps ops = {[](int first, int last) { range = {first, last}; },
                           [](int p) { steps.push_back(p); return 0; }, [](const char*, const char*) {}};
  CPicture picture;
  ASSERT_TRUE(FillPattern(picture, 3, 25, true));
  ASSERT_EQ(RotatePictureRight(&picture, &ops), 1);  // answers are not looked at
  EXPECT_EQ(range, (std::vector<int>{0, 50}));
  // The 25 colour rows report 0, 10 and 20; the alpha rows start again at 25 and report 25 + 0, 25
  // + 10 and 25 + 20.
  EXPECT_EQ(steps, (std::vector<int>{0, 10, 20, 25, 35, 45}));
}

TEST(PixelOpsTest, BlendPictureOverUsesTheSinglePrecisionFactor) {
  CPicture destination, source;
  Solid(destination, 3, 2, {0, 0, 0});
  Solid(source, 2, 3, {255, 255, 255});  // another size: only the shared 2 x 2 part is laid over
  // Only two alpha values are set below; the check at (1, 1) relies on a new plane being opaque
  // elsewhere.
  ASSERT_EQ(source.CreateAlpha(), 1);
  source.SetAlpha(0, 0, 128);
  source.SetAlpha(1, 0, 0);
  BlendPictureOver(&destination, &source);
  EXPECT_EQ(At(destination, 0, 0), (std::vector<uint8_t>{128, 128, 128}));
  EXPECT_EQ(At(destination, 1, 0), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(At(destination, 1, 1), (std::vector<uint8_t>{255, 255, 255}));
  // Column 2 lies beyond the source's width of 2, so it stays black.
  EXPECT_EQ(At(destination, 2, 1), (std::vector<uint8_t>{0, 0, 0}));
  CPicture opaque;
  Solid(opaque, 4, 4, {1, 2, 3});
  BlendPictureOver(&destination, &opaque);  // no alpha: a copy
  EXPECT_TRUE(SamePixels(destination, opaque));
}

TEST(PixelOpsTest, AlphaAndGreyConversions) {
  CPicture grey, target;
  Solid(grey, 2, 2, {30, 60, 91});
  Solid(target, 2, 2, {5, 5, 5});
  ASSERT_EQ(SetAlphaFromGray(&target, &grey), 1);
  // The mean is (30 + 60 + 91) / 3 = 181 / 3, cut to 60.
  EXPECT_EQ(target.GetAlpha(1, 1), 60);
  CPicture other;
  Solid(other, 3, 2, {0, 0, 0});
  EXPECT_EQ(SetAlphaFromGray(&other, &grey), 0);
  // The refusal must come before an alpha plane is created.
  EXPECT_FALSE(other.HasAlpha());
  CPicture shown;
  EXPECT_EQ(AlphaToGrayPicture(&shown, &grey), 0);
  ASSERT_EQ(AlphaToGrayPicture(&shown, &target), 1);
  EXPECT_EQ(shown.GetWidth(), 2);
  EXPECT_EQ(At(shown, 0, 1), (std::vector<uint8_t>{60, 60, 60}));

  target.SetAlpha(0, 0, 200);
  target.SetAlpha(1, 0, 100);
  ASSERT_EQ(ScaleAlpha(&target, 150, nullptr), 1);
  // 200 * 150 / 100 is 300 and is held at 255, while 100 becomes 150 without reaching the limit.
  EXPECT_EQ(target.GetAlpha(0, 0), 255);
  EXPECT_EQ(target.GetAlpha(1, 0), 150);
  ASSERT_EQ(ScaleAlpha(&target, 0, nullptr), 1);
  EXPECT_EQ(target.GetAlpha(1, 1), 0);
  EXPECT_EQ(ScaleAlpha(&grey, 50, nullptr), 0);
}

TEST(PixelOpsTest, CopyAndPasteAreClipped) {
  CPicture destination, source, original;
  Solid(destination, 4, 4, {0, 0, 0});
  ASSERT_TRUE(FillPattern(source, 5, 5, true));
  original.Copy(&destination);
  PastePictureAt(&destination, -2, -3, 0, 0, &source, 0, 0);
  // The source from column 2 and row 3 lands at the top-left; alpha (x ^ y) blends it, 0 keeps black.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // The alpha here runs from 0 to 7, so the opaque shortcut is never taken; over black the
      // blend reduces to (s * a) >> 8.
      const int a = (x + 2) ^ (y + 3);
      const uint8_t* s = source.GetRow(y + 3) + 3 * (x + 2);
      EXPECT_EQ(At(destination, x, y)[0], std::min(255, (s[0] * a) >> 8)) << x << "," << y;
    }
  EXPECT_EQ(At(destination, 0, 2), (std::vector<uint8_t>{0, 0, 0}));
  // Pasting uses the source's alpha for blending but gives the destination no plane of its own.
  EXPECT_FALSE(destination.HasAlpha());
  // At (3, 2) only one column and two rows fit, so destination (3, 3) receives source (0, 1) and
  // column 2 keeps its black.
  CopyPictureAt(&destination, 3, 2, &source);
  EXPECT_EQ(At(destination, 3, 3), At(source, 0, 1));
  EXPECT_EQ(At(destination, 2, 3), At(original, 2, 3));
  CopyPictureAt(&destination, 9, 9, &source);  // wholly outside: nothing
  CopyPictureAt(&destination, -9, 0, &source);
  EXPECT_EQ(At(destination, 3, 3), At(source, 0, 1));
}

TEST(PixelOpsTest, SpriteShapeIsBlendedOnTheFillColour) {
  // The position (40, 50) must not affect the result; only the 3 x 2 size does.
  CSprite sprite(40, 50);
  sprite.SetSaveBackground(false);
  sprite.Create(3, 2);
  sprite.SetAlpha(0, 0, 0);
  sprite.SetAlpha(1, 0, 128);
  CPicture shape;
  const uint8_t white[3] = {255, 255, 255};
  const uint8_t fill[3] = {10, 20, 30};
  ASSERT_EQ(RenderSpriteToPicture(&shape, &sprite, white, fill), 1);
  EXPECT_EQ(shape.GetWidth(), 3);
  EXPECT_EQ(shape.GetHeight(), 2);
  EXPECT_EQ(At(shape, 0, 0), (std::vector<uint8_t>{10, 20, 30}));
  EXPECT_EQ(At(shape, 2, 1), (std::vector<uint8_t>{255, 255, 255}));
  // The half-transparent pixel is only required to lie strictly between fill and shape colour,
  // which leaves the sprite's rounding open.
  EXPECT_GT(At(shape, 1, 0)[0], 10);
  EXPECT_LT(At(shape, 1, 0)[0], 255);
}

}  // namespace
