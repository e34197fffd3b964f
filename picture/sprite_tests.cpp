/*
 * Pins down how sprites blend, move, save what they cover, group, turn and crop, using pictures
 * small enough to work out by hand. Most cases place a one-colour sprite over a one-colour owner,
 * act on it and read single pixels back. Colours are in blue, green, red order. A sprite's
 * position is given in its owner's coordinates, while rows and alpha rows are indexed from the
 * sprite's own corner, so many expected values come from converting between the two.
 */
#include "picture/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "picture/selection.h"
#include "picture/sprite_test_support.h"

using testsupport::Bgr;
using testsupport::FillPicture;
using testsupport::MakePatternSprite;
using testsupport::MakeSprite;
using testsupport::PixelAt;

namespace {

const Bgr kBlack{0, 0, 0};
const Bgr kWhite{255, 255, 255};
const Bgr kGrey{100, 100, 100};

std::unique_ptr<CPicture> MakeOwner(int width, int height, Bgr colour) {
  auto owner = std::make_unique<CPicture>();
  owner->Create(width, height);
  FillPicture(owner.get(), colour);
  return owner;
}

TEST(SpriteTest, BlendKeepsCopiesOrMixesByAlpha) {
  struct Case {
    // Weights 0 and 255 are special cases, keep and copy; the others use a shift by 8, so white
    // over black gives (255 * 128) >> 8 = 127, (255 * 1) >> 8 = 0 and (255 * 254) >> 8 = 253.
    uint8_t alpha;
    uint8_t expected;
  } cases[] = {{0, 0}, {255, 255}, {128, 127}, {1, 0}, {254, 253}};
  for (const Case& c : cases) {
    auto owner = MakeOwner(1, 1, kBlack);
    std::unique_ptr<CSprite> sprite(MakeSprite(0, 0, 1, 1, kWhite, c.alpha));
    sprite->Draw(owner.get(), 0, 0);
    EXPECT_EQ(PixelAt(*owner, 0, 0), (Bgr{c.expected, c.expected, c.expected})) << int(c.alpha);
  }
}

TEST(SpriteTest, SpanBlendEqualsTheIntegerFormulaForEveryWeight) {
  // 256 weights in one span (runs of every length), every source and destination value across the lanes.
  std::vector<uint8_t> alpha(256), source(3 * 256), destination(3 * 256), expected(3 * 256);
  for (int round = 0; round < 256; ++round) {
    for (int i = 0; i < 256; ++i) {
      // 37 is odd, so the 256 steps modulo 256 give each weight exactly once per span; adding the
      // round moves every weight through every position.
      alpha[i] = static_cast<uint8_t>((i * 37 + round) % 256);
      for (int c = 0; c < 3; ++c) {
        source[3 * i + c] = static_cast<uint8_t>(i * 3 + c + round * 7);
        destination[3 * i + c] = static_cast<uint8_t>(255 - i - c * 91 + round);
        const int a = alpha[i], sv = source[3 * i + c], dv = destination[3 * i + c];
        // The sum equals sv * a + dv * (256 - a), so it is never negative and the shift simply
        // rounds down. Without the special case, weight 255 would turn 255 over 0 into 254.
        expected[3 * i + c] = a == 0 ? dv : a == 255 ? sv : std::min(255, ((sv - dv) * a + dv * 256) >> 8);
      }
    }
    BlendSpriteSpan(destination.data(), source.data(), alpha.data(), 256);
    ASSERT_EQ(destination, expected) << round;
  }
}

TEST(SpriteTest, PartlyOutsideOwnerDrawsAndSavesOnlyCoveredPixels) {
  auto owner = MakeOwner(6, 6, kGrey);
  owner->GetRow(0)[0] = 7;  // one owner pixel that must come back into the save picture at (2, 1)
  // Columns 2 and 3 and rows 1 and 2 of the sprite fall on the owner, at its pixels (0, 0) to (1,
  // 1).
  std::unique_ptr<CSprite> sprite(MakeSprite(-2, -1, 4, 3, kWhite));
  sprite->SetOwner(owner.get());
  sprite->SetSaveBackground(true);
  // With no target given, the sprite draws into its owner, and saves the covered pixels before
  // overwriting them.
  sprite->Draw(nullptr, 0, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(*owner, x, y), (x < 2 && y < 2) ? kWhite : kGrey) << x << "," << y;
  const CPicture* save = sprite->GetSavePicture();
  // The save picture has the sprite's full size, not that of the visible part, so both share the
  // same coordinates.
  ASSERT_EQ(save->GetWidth(), 4);
  EXPECT_EQ(save->GetRow(1)[3 * 2], 7);
  // Save pixel (3, 2) belongs to owner pixel (1, 1).
  EXPECT_EQ(PixelAt(*save, 3, 2), kGrey);
  EXPECT_EQ(PixelAt(*save, 0, 0), kBlack);  // never covered: left as created
  sprite->RestoreBackground();
  EXPECT_EQ(owner->GetRow(0)[0], 7);
  EXPECT_EQ(PixelAt(*owner, 1, 1), kGrey);
}

TEST(SpriteTest, MoveRestoresOldPlaceAndSkipsUnchangedPosition) {
  auto owner = MakeOwner(10, 4, kGrey);
  std::unique_ptr<CSprite> sprite(MakeSprite(1, 1, 2, 2, kWhite));
  sprite->SetOwner(owner.get());
  sprite->SetSaveBackground(true);
  sprite->Draw(nullptr, 0, 0);
  // The old place must be restored before the new one is saved and drawn; otherwise the sprite
  // would leave a white trace at (1, 1).
  sprite->MoveTo(5, 1, true);
  EXPECT_EQ(PixelAt(*owner, 1, 1), kGrey);
  EXPECT_EQ(PixelAt(*owner, 5, 1), kWhite);
  EXPECT_EQ(sprite->GetPreviousX(), 1);
  // Turning the sprite black makes a redraw visible: the owner stays white only if the second move
  // does nothing.
  FillPicture(sprite.get(), kBlack);
  sprite->MoveTo(5, 1, true);  // same place: no redraw at all
  EXPECT_EQ(PixelAt(*owner, 5, 1), kWhite);
}

TEST(SpriteTest, DrawClippedChangesOnlyTheRectangle) {
  auto owner = MakeOwner(8, 3, kGrey);
  std::unique_ptr<CSprite> sprite(MakeSprite(0, 0, 8, 3, kWhite));
  sprite->SetOwner(owner.get());
  // The right edge is exclusive, so columns 3 and 4 change; the rows from -5 to 99 reach beyond
  // the picture and must be cut to it.
  sprite->DrawClipped(3, -5, 5, 99);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(*owner, x, 1), (x >= 3 && x < 5) ? kWhite : kGrey) << x;
}

TEST(SpriteTest, MaskLimitsDrawingIntoTheOwner) {
  auto owner = MakeOwner(4, 2, kGrey);
  // The mask is smaller than the owner: positions beyond it count as unselected.
  CSelection mask;
  mask.AdoptMask(3, 1, {1, 0, 1});
  std::unique_ptr<CSprite> sprite(MakeSprite(0, 0, 4, 2, kWhite));
  sprite->SetOwner(owner.get());
  sprite->SetSaveBackground(false);
  // No Draw call follows: with the second argument true, setting the mask redraws the sprite by
  // itself.
  sprite->SetMask(&mask, true);
  EXPECT_EQ(PixelAt(*owner, 0, 0), kWhite);
  EXPECT_EQ(PixelAt(*owner, 1, 0), kGrey);
  EXPECT_EQ(PixelAt(*owner, 2, 0), kWhite);
  // Column 3 lies beyond the mask's width, and row 1 below lies beyond its height.
  EXPECT_EQ(PixelAt(*owner, 3, 0), kGrey);
  EXPECT_EQ(PixelAt(*owner, 0, 1), kGrey);
}

TEST(SpriteTest, AlignInRectPlacesByMode) {
  struct Case {
    int mode, x, y;
  } cases[] = {{kAlignUpperLeft, 0, 0},  {kAlignTop, 20, 0},     {kAlignUpperRight, 7, 0},
               {kAlignLeft, 0, 30},      {kAlignCenter, 4, 4},   {kAlignRight, 7, 30},
               {kAlignLowerLeft, 0, 8},  {kAlignBottom, 20, 8},  {kAlignLowerRight, 7, 8},
               {42, 20, 30}};
  for (const Case& c : cases) {
    std::unique_ptr<CSprite> sprite(MakeSprite(20, 30, 3, 2, kWhite));
    sprite->AlignInRect(0, 0, 10, 10, c.mode, false);
    EXPECT_EQ(sprite->GetX(), c.x) << c.mode;
    EXPECT_EQ(sprite->GetY(), c.y) << c.mode;
  }
}

TEST(SpriteTest, GroupBoundsAlphaAndChildOffsets) {
  CSprite group(0, 0);
  group.AddChild(MakeSprite(5, 5, 4, 4, kWhite, 200), false);
  group.AddChild(MakeSprite(7, 3, 4, 4, kBlack, 100), false);
  EXPECT_EQ(group.GetBounds(), (SpriteRect{5, 3, 11, 9}));
  // Both children cover (7, 5), and their alphas 200 and 100 together exceed the range, so the
  // result stops at 255. At (5, 5) only the first child counts.
  EXPECT_EQ(group.GetAlphaAt(7, 5), 255);
  EXPECT_EQ(group.GetAlphaAt(5, 5), 200);
  EXPECT_EQ(group.GetAlphaAt(0, 0), 0);
  EXPECT_EQ(group.CountLeaves(), 2);
  EXPECT_FALSE(group.SavesBackground());
  group.MoveTo(0, 0, false);
  EXPECT_EQ(group.GetBounds(), (SpriteRect{0, 0, 6, 6}));
  // The group's corner goes from (5, 3) to (0, 0), so each child shifts by (-5, -3) and the second
  // one's x becomes 7 - 5 = 2.
  EXPECT_EQ(group.GetChildren()[1]->GetX(), 2);
}

TEST(SpriteTest, QuarterTurnsMapPixelsAndKeepTheCentre) {
  std::unique_ptr<CSprite> sprite(MakePatternSprite(10, 10, 4, 2));
  CPicture before;
  // The turn replaces the sprite's pixels, so the comparison needs its own copy of them.
  before.Copy(sprite.get());
  sprite->RotateLeft(false);
  // The centre of the 4 x 2 box is (12, 11); a 2 x 4 box around it starts at (11, 9).
  ASSERT_EQ(sprite->GetBounds(), (SpriteRect{11, 9, 13, 13}));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) {
      // The old right column becomes the new top row: (0, 0) comes from (3, 0), and (1, 0) from
      // (3, 1).
      EXPECT_EQ(PixelAt(*sprite, x, y), PixelAt(before, 3 - y, x));
      EXPECT_EQ(sprite->GetAlphaRow(y)[x], before.GetAlphaRow(x)[3 - y]);
    }
  sprite->RotateRight(false);
  EXPECT_EQ(sprite->GetBounds(), (SpriteRect{10, 10, 14, 12}));
  EXPECT_TRUE(testsupport::SamePixels(*sprite, before));
}

// A turn keeps the sprite's centre: by 0 or 360 degrees, or by 180, the box stays where it was.
TEST(SpriteTest, TurnByAngle) {
  std::unique_ptr<CSprite> pattern(MakePatternSprite(10, 20, 4, 3));
  // Turning ends by cropping to the opaque part. The pattern has alpha 0 in its first pixel, so
  // full alpha is set to keep transparency in the source from influencing that crop.
  std::memset(pattern->GetAlphaPlane(), 255, 12);
  for (int angle : {0, 360}) {
    CSprite sprite(0, 0);
    sprite.CopyFrom(pattern.get());
    sprite.RotateByAngle(angle, false);
    EXPECT_EQ(sprite.GetBounds(), (SpriteRect{10, 20, 14, 23})) << angle;
    EXPECT_TRUE(testsupport::SamePixels(sprite, *pattern)) << angle;
  }
  CSprite half(0, 0);
  half.CopyFrom(pattern.get());
  half.RotateByAngle(-180, false);
  ASSERT_EQ(half.GetBounds(), (SpriteRect{10, 20, 14, 23}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(half, x, y), PixelAt(*pattern, 3 - x, 2 - y)) << x << "," << y;
}

TEST(SpriteTest, FitToOpaqueCropsAndCentresAndKeepsAnEmptySprite) {
  std::unique_ptr<CSprite> sprite(MakeSprite(0, 0, 10, 6, kWhite, 0));
  // With no opaque pixel there is no box to crop to, so the sprite keeps its size and place.
  sprite->FitToOpaque(false);
  EXPECT_EQ(sprite->GetBounds(), (SpriteRect{0, 0, 10, 6}));
  // Two diagonal pixels span the box: columns 3 to 6 and rows 2 to 3, which gives (3, 2, 7, 4)
  // with exclusive ends. An alpha as low as 9 counts as opaque here.
  sprite->GetAlphaRow(2)[3] = 9;
  sprite->GetAlphaRow(3)[6] = 200;
  sprite->GetRow(3)[3 * 6] = 77;
  sprite->FitToOpaque(false);
  EXPECT_EQ(sprite->GetBounds(), (SpriteRect{3, 2, 7, 4}));
  // The old pixel (6, 3) is now (3, 1), after subtracting the crop's corner (3, 2).
  EXPECT_EQ(sprite->GetAlphaRow(1)[3], 200);
  EXPECT_EQ(sprite->GetRow(1)[3 * 3], 77);
  EXPECT_EQ(sprite->GetAlphaRow(0)[0], 9);
}

TEST(SpriteTest, CopyFromMakesADeepCopyAndKeepsTheSerial) {
  CSprite source(0, 0);
  source.AddChild(MakePatternSprite(1, 2, 3, 3), false);
  source.AddChild(MakeSprite(4, 4, 2, 2, kWhite), false);
  CSprite target(0, 0);
  // The target starts with more children than the source, so leftovers from before the copy would
  // show in the count.
  target.AddChild(MakeSprite(0, 0, 1, 1, kBlack), false);
  target.AddChild(MakeSprite(0, 0, 1, 1, kBlack), false);
  target.AddChild(MakeSprite(0, 0, 1, 1, kBlack), false);
  const uint64_t serial = target.GetSerial();
  ASSERT_EQ(target.CopyFrom(&source), 1);
  ASSERT_EQ(target.GetChildCount(), 2);
  EXPECT_EQ(target.GetSerial(), serial);
  // The child must be another object with equal pixels; a shared pointer would tie the two trees
  // together.
  EXPECT_NE(target.GetChildren()[0], source.GetChildren()[0]);
  EXPECT_TRUE(testsupport::SamePixels(*target.GetChildren()[0], *source.GetChildren()[0]));
  EXPECT_EQ(target.GetBounds(), source.GetBounds());
}

TEST(SpriteTest, DrawIntoSpriteComposesColourAndAlpha) {
  CSprite target(0, 0);
  target.Create(2, 1);
  std::memset(target.GetAlphaPlane(), 0, 2);
  FillPicture(&target, kBlack);
  std::unique_ptr<CSprite> sprite(MakeSprite(0, 0, 2, 1, kWhite, 128));
  sprite->GetAlphaRow(0)[1] = 0;
  sprite->DrawIntoSprite(&target, 0, 0);
  // Over a transparent target the weight is 128 - 0 + 255, clamped to 255: (255 * 255) >> 8 = 254.
  EXPECT_EQ(PixelAt(target, 0, 0), (Bgr{254, 254, 254}));
  EXPECT_EQ(target.GetAlphaRow(0)[0], 128);
  // Alpha 0 in the sprite leaves both the colour and the alpha of the target alone.
  EXPECT_EQ(PixelAt(target, 1, 0), kBlack);
  EXPECT_EQ(target.GetAlphaRow(0)[1], 0);
}

TEST(SpriteTest, SilhouetteBlendsOneColourThroughTheAlpha) {
  auto target = MakeOwner(3, 1, kBlack);
  std::unique_ptr<CSprite> sprite(MakeSprite(0, 0, 2, 1, kGrey, 128));
  sprite->GetAlphaRow(0)[1] = 255;
  // Only the sprite's alpha matters; its grey never reaches the target. White at weight 128 over
  // black gives 127, and weight 255 copies it.
  sprite->DrawSilhouette(target.get(), 1, 0, kWhite.data());
  EXPECT_EQ(PixelAt(*target, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(*target, 1, 0), (Bgr{127, 127, 127}));
  EXPECT_EQ(PixelAt(*target, 2, 0), kWhite);
}

TEST(SpriteTest, RenderHelpersUseTheJointBox) {
  // The boxes (10, 10)-(12, 12) and (13, 11)-(14, 12) join to 4 x 2, with joint position (10, 10)
  // as the picture's origin. The second part is fully transparent, so the background must show at
  // (3, 1).
  CSprite* parts[2] = {MakeSprite(10, 10, 2, 2, kWhite), MakeSprite(13, 11, 1, 1, kGrey, 0)};
  const Bgr blue{255, 0, 0};
  std::unique_ptr<CPicture> flat(RenderSpritesToPicture(parts, 2, blue.data()));
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->GetWidth(), 4);
  EXPECT_EQ(PixelAt(*flat, 1, 1), kWhite);
  EXPECT_EQ(PixelAt(*flat, 3, 1), blue);
  auto* group = new CSprite(0, 0);
  group->AddChild(parts[0], false);
  group->AddChild(parts[1], false);
  std::unique_ptr<CSprite> leaf(FlattenSpriteGroup(group));
  ASSERT_EQ(leaf->GetChildCount(), 0);
  // The flattened leaf starts at (0, 0) rather than at the group's place, and keeps transparency
  // where the picture above had background.
  EXPECT_EQ(leaf->GetBounds(), (SpriteRect{0, 0, 4, 2}));
  EXPECT_EQ(leaf->GetAlphaRow(0)[0], 255);
  EXPECT_EQ(leaf->GetAlphaRow(1)[3], 0);
}

}  // namespace
