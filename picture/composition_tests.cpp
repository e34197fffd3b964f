/*
 * Checks how a stack of sprites over a background picture answers hit tests, tracks its selection
 * and current sprite, changes its stacking order, groups, flattens and redraws itself. Index 0 is
 * the bottom of the stack and the highest index the top. The fixture supplies a 40 x 30 grey
 * background, and the tests then compare sprite pointers, selection flags, boxes or pixels after
 * the calls. Many steps start from the state the previous step left, so moving or removing a call
 * changes what the later expectations mean.
 */
#include "picture/composition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "picture/sprite_test_support.h"

using testsupport::Bgr;
using testsupport::FillPicture;
using testsupport::MakePatternSprite;
using testsupport::MakeSprite;
using testsupport::PixelAt;

namespace {

const Bgr kGrey{100, 100, 100};
const Bgr kWhite{255, 255, 255};

// GoogleTest builds a new fixture object for each test, so no sprite or selection passes from one
// test to the next.
class CompositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    background_.Create(40, 30);
    FillPicture(&background_, kGrey);
    composition_.SetBackground(&background_);
  }
  // Adds n 4 x 4 sprites, sprite i at (5i, 5i), and clears the selection.
  std::vector<CSprite*> AddSprites(int n) {
    std::vector<CSprite*> added;
    for (int i = 0; i < n; ++i) {
      // Each box spans 4 pixels and the next starts 5 further on, so no two overlap: sprite 1
      // covers (5, 5, 9, 9) and sprite 2 (10, 10, 14, 14). The selection tests depend on these
      // gaps.
      added.push_back(MakeSprite(5 * i, 5 * i, 4, 4, Bgr{uint8_t(i), 0, 0}));
      composition_.AddSprite(added.back(), false);
    }
    // Adding a sprite can leave it selected, so the selection is cleared to give the tests a known
    // start with no flag set.
    composition_.DeselectAll();
    return added;
  }
  // Returns a copy of the list, so a test compares the order by sprite identity and not by index,
  // which shifts as sprites move.
  std::vector<CSprite*> Order() const { return composition_.GetSprites(); }
  std::vector<int> Flags() const {
    std::vector<int> flags;
    for (int i = 0; i < composition_.GetSpriteCount(false); ++i) flags.push_back(composition_.IsSelected(i));
    return flags;
  }

  // Declared before the composition that receives its address, so it is destroyed after it.
  // Swapping the two members would reverse that.
  CPicture background_;
  CComposition composition_;
};

TEST_F(CompositionTest, HitTestPrefersOpaquePixelsThenTheTopBox) {
  composition_.AddSprite(MakeSprite(0, 0, 10, 10, kWhite, 255), false);
  composition_.AddSprite(MakeSprite(0, 0, 10, 10, kWhite, 0), false);
  // Sprite 1 is on top but fully transparent, so the opaque pixel of sprite 0 beneath it wins.
  EXPECT_EQ(composition_.HitTest(3, 3), 0);
  composition_.GetSprite(0)->GetAlphaRow(3)[3] = 0;
  // With the pixel of sprite 0 cleared too, no sprite is opaque here and the topmost box decides.
  // At x = 10 the point lies outside both boxes, because the right edge is exclusive.
  EXPECT_EQ(composition_.HitTest(3, 3), 1);
  EXPECT_EQ(composition_.HitTest(10, 3), -1);
}

TEST_F(CompositionTest, PartialRenderMatchesAFullRender) {
  composition_.AddSprite(MakePatternSprite(-3, -2, 20, 12), false);
  composition_.AddSprite(MakePatternSprite(10, 8, 25, 30), false);
  composition_.RenderAll();
  CComposition reference;
  reference.SetBackground(&background_);
  // Only the moved sprite differs from the first render. The reference composition is built with
  // that sprite already at (12, 5) and rendered whole, so it shows what the two partial renders
  // must add up to.
  composition_.GetSprite(1)->MoveTo(12, 5, false);
  reference.AddSprite(MakePatternSprite(-3, -2, 20, 12), false);
  reference.AddSprite(MakePatternSprite(12, 5, 25, 30), false);
  reference.RenderAll();
  // Old and new box of the moved sprite, the first partly outside the background.
  composition_.Render(10, 8, 35, 38);
  // The old box alone is not enough: the new one reaches x = 37 and starts at y = 5, outside the
  // area already redrawn.
  composition_.Render(12, 5, 37, 35);
  EXPECT_TRUE(testsupport::SamePixels(composition_, reference));
  composition_.Render(7, 7, 7, 20);  // empty: nothing changes
  EXPECT_TRUE(testsupport::SamePixels(composition_, reference));
}

TEST_F(CompositionTest, SelectionRules) {
  AddSprites(5);
  // No sprite lies in this rectangle, yet the selection does not end up empty: sprite 0 becomes
  // selected and current.
  composition_.SelectInRect(100, 100, 200, 200);
  EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(composition_.GetCurrent(), 0);
  // Sprite 0 ends at 4 and sprite 3 starts at 15, so both only touch the rectangle and stay out.
  // Sprites 1 and 2 lie within it, and the upper one becomes current.
  composition_.SelectInRect(4, 4, 15, 15);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 1, 0, 0}));
  EXPECT_EQ(composition_.GetCurrent(), 2);
  composition_.SelectAll();
  EXPECT_EQ(composition_.CanGroup(), 1);
  // Inverting a full selection would leave nothing selected, so sprite 0 is selected instead.
  // DeselectAll is the call that really empties the selection and sets the current index to -1.
  composition_.InvertSelection();
  EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 0, 0, 0}));
  composition_.DeselectAll();
  EXPECT_EQ(composition_.CanGroup(), 0);
  EXPECT_EQ(composition_.GetCurrent(), -1);
}

TEST_F(CompositionTest, DeselectingTheCurrentSpriteMovesCurrentOrKeepsIt) {
  AddSprites(4);
  composition_.SetCurrent(2, false);
  // Sprite 2 is the only selected sprite, so deselecting it has no effect.
  composition_.Deselect(2);
  EXPECT_EQ(composition_.GetCurrent(), 2);
  EXPECT_EQ(composition_.IsSelected(2), 1);
  composition_.SetSelectedFlag(3);
  composition_.SetSelectedFlag(0);
  // Now sprites 0 and 3 are selected as well, so sprite 2 can be released. The current index goes
  // to 0, not to 3.
  composition_.Deselect(2);
  EXPECT_EQ(composition_.GetCurrent(), 0);
  EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(composition_.GetSelectedCount(), 2);
}

TEST_F(CompositionTest, ZOrderOfSelectedSprites) {
  std::vector<CSprite*> s = AddSprites(5);
  composition_.SetSelectedFlag(0);
  composition_.SetSelectedFlag(2);
  composition_.SetCurrent(2, false);
  composition_.BringSelectedToFront();
  // The selected sprites keep their relative order on the way to the front, s[0] still below s[2],
  // and the current sprite is followed by identity as its index changes from 2 to 4.
  EXPECT_EQ(Order(), (std::vector<CSprite*>{s[1], s[3], s[4], s[0], s[2]}));
  EXPECT_EQ(composition_.GetCurrentSprite(), s[2]);
  composition_.SendSelectedToBack();
  // Going to the back turns the pair around: s[2] now lies below s[0]. The next two moves start
  // from this order.
  EXPECT_EQ(Order(), (std::vector<CSprite*>{s[2], s[0], s[1], s[3], s[4]}));
  EXPECT_EQ(Flags(), (std::vector<int>{1, 1, 0, 0, 0}));
  composition_.MoveSelectedForward();
  // The pair steps over one unselected neighbour, s[1], and keeps its own order. Moving backward
  // undoes exactly this step.
  EXPECT_EQ(Order(), (std::vector<CSprite*>{s[1], s[2], s[0], s[3], s[4]}));
  composition_.MoveSelectedBackward();
  EXPECT_EQ(Order(), (std::vector<CSprite*>{s[2], s[0], s[1], s[3], s[4]}));
  // The selected sprites already fill the two lowest places, so there is nothing left to send
  // back.
  EXPECT_EQ(composition_.CanSendToBack(), 0);
  EXPECT_EQ(composition_.CanBringToFront(), 1);
}

TEST_F(CompositionTest, RemoveSelected) {
  std::vector<CSprite*> s = AddSprites(4);
  // Nothing is selected yet, so the call must leave all four sprites in place.
  composition_.RemoveSelected(true);
  EXPECT_EQ(composition_.GetSpriteCount(false), 4);
  composition_.SetSelectedFlag(2);
  composition_.SetSelectedFlag(3);
  composition_.RemoveSelected(true);
  EXPECT_EQ(Order(), (std::vector<CSprite*>{s[0], s[1]}));
  // The removed sprites included the top one, so the topmost survivor, index 1, becomes both
  // current and selected.
  EXPECT_EQ(composition_.GetCurrent(), 1);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 1}));
}

TEST_F(CompositionTest, RemovingOrInsertingBelowTheCurrentSpriteKeepsItCurrent) {
  std::vector<CSprite*> s = AddSprites(3);
  composition_.SetCurrent(2, true);
  // Removing index 0 shifts s[2] from index 2 to 1, and the insertion below shifts it back to 2.
  // The current index has to follow both times, and the inserted sprite must not join the
  // selection.
  composition_.RemoveAt(0, true, true);
  ASSERT_EQ(composition_.GetCurrentSprite(), s[2]);
  CSprite* inserted = MakeSprite(0, 0, 2, 2, kWhite);
  composition_.InsertAt(0, inserted, 0);
  EXPECT_EQ(composition_.GetCurrentSprite(), s[2]);
  EXPECT_EQ(composition_.GetSelectedCount(), 1);
}

TEST_F(CompositionTest, GroupThenUngroupRestoresTheSprites) {
  std::vector<CSprite*> s = AddSprites(5);
  composition_.SetSelectedFlag(1);
  composition_.SetSelectedFlag(2);
  composition_.SetSelectedFlag(4);
  composition_.GroupSelected();
  // The three grouped sprites collapse into one entry above s[0] and s[3], at index 2. Counting
  // with true looks inside the group and still finds five.
  ASSERT_EQ(composition_.GetSpriteCount(false), 3);
  EXPECT_EQ(composition_.GetCurrent(), 2);
  EXPECT_EQ(composition_.GetSpriteCount(true), 5);
  EXPECT_EQ(composition_.CanUngroup(), 3);
  EXPECT_EQ(composition_.UngroupAt(2), 3);
  // The members return at the place of the group, in their old relative order. s[3] therefore
  // stays below them and does not go back between s[2] and s[4].
  EXPECT_EQ(Order(), (std::vector<CSprite*>{s[0], s[3], s[1], s[2], s[4]}));
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_EQ(composition_.GetCurrent(), 4);
}

TEST_F(CompositionTest, FlattenMatchesTheRenderedPixels) {
  composition_.AddSprite(MakePatternSprite(2, 2, 10, 10), false);
  composition_.AddSprite(MakePatternSprite(6, 4, 10, 12), false);
  composition_.RenderAll();
  CPicture before;
  // The copy has to be taken before flattening, which replaces the sprites whose pixels it
  // records.
  before.Copy(&composition_);
  composition_.SelectAll();
  ASSERT_EQ(composition_.CanFlatten(), 1);
  composition_.FlattenSelected();
  ASSERT_EQ(composition_.GetSpriteCount(false), 1);
  // The flat sprite covers the union of (2, 2, 12, 12) and (6, 4, 16, 16), hence the 14 x 14 loop
  // and the offset of 2 below.
  EXPECT_EQ(composition_.GetSprite(0)->GetBounds(), (SpriteRect{2, 2, 16, 16}));
  // Blending twice through partial alpha may differ by rounding; opaque and empty pixels must match exactly.
  const CSprite* flat = composition_.GetSprite(0);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) {
      int a = flat->GetAlphaRow(y)[x];
      if (a == 255 || a == 0) {
        EXPECT_EQ(PixelAt(composition_, x + 2, y + 2), PixelAt(before, x + 2, y + 2));
      }
    }
}

}  // namespace

namespace {

TEST_F(CompositionTest, PlaceSpriteWithResizeRendersOldAndNewBoxes) {
  composition_.AddSprite(MakeSprite(2, 2, 4, 4, kWhite), false);
  composition_.RenderAll();
  // The four numbers are the edges of the new box, not a position and a size, so the 4 x 4 sprite
  // becomes 8 x 2.
  composition_.PlaceSprite(0, 10, 12, 18, 14, true, true);
  const CSprite* sprite = composition_.GetSprite(0);
  EXPECT_EQ(sprite->GetBounds(), (SpriteRect{10, 12, 18, 14}));
  ASSERT_TRUE(sprite->HasAlpha());
  // The old place shows the background again, and (17, 13) is the last pixel inside the new box,
  // whose right and lower edges are exclusive.
  EXPECT_EQ(PixelAt(composition_, 3, 3), kGrey);
  EXPECT_EQ(PixelAt(composition_, 17, 13), kWhite);
  composition_.SetSelectedFlag(0);
  composition_.MoveSelected(-10, -12, 0, 0, false);
  EXPECT_EQ(composition_.GetSprite(0)->GetBounds(), (SpriteRect{0, 0, 8, 2}));
  EXPECT_EQ(PixelAt(composition_, 17, 13), kGrey);
}

}  // namespace

namespace {

TEST_F(CompositionTest, AlignToTheCurrentSpriteOrToThePicture) {
  std::vector<CSprite*> s = AddSprites(3);
  composition_.SetSelectedFlag(0);
  composition_.SetCurrent(2, false);  // current box (10, 10, 14, 14)
  composition_.AlignSelected(kAlignLowerRight, false, true);
  // Both boxes are 4 x 4, so aligning the lower right corners puts s[0] exactly on the current
  // sprite, which itself stays put.
  EXPECT_EQ(s[0]->GetBounds(), (SpriteRect{10, 10, 14, 14}));
  EXPECT_EQ(s[1]->GetBounds(), (SpriteRect{5, 5, 9, 9}));  // not selected
  EXPECT_EQ(s[2]->GetBounds(), (SpriteRect{10, 10, 14, 14}));
  composition_.AlignSelected(kAlignLowerRight, true, true);
  // With the second argument true the 40 x 30 picture is the target: 40 - 4 = 36 and 30 - 4 = 26.
  // The current sprite now moves too.
  EXPECT_EQ(s[0]->GetBounds(), (SpriteRect{36, 26, 40, 30}));
  EXPECT_EQ(s[2]->GetBounds(), (SpriteRect{36, 26, 40, 30}));
}

TEST_F(CompositionTest, ExplodeOpensNestedGroupsDownToLeavesWhileUngroupOpensOneLevel) {
  for (bool explode : {false, true}) {
    CComposition composition;
    composition.SetBackground(&background_);
    auto* inner = new CSprite(0, 0);
    inner->AddChild(MakeSprite(0, 0, 2, 2, kWhite), false);
    inner->AddChild(MakeSprite(4, 0, 2, 2, kWhite), false);
    auto* outer = new CSprite(0, 0);
    outer->AddChild(inner, false);
    outer->AddChild(MakeSprite(8, 0, 2, 2, kWhite), false);
    composition.AddSprite(MakeSprite(20, 20, 2, 2, kGrey), false);
    // Added last, the outer group is the selected sprite that the calls below open; no separate
    // selection call is needed.
    composition.AddSprite(outer, false);
    if (explode)
      composition.ExplodeSelected();
    else
      composition.UngroupSelected();
    // Exploding leaves the grey sprite and three leaves. Ungrouping leaves the grey sprite, the
    // still closed inner group and one leaf. The leaf count is 4 either way, and only the sprites
    // that came out of the group are selected.
    EXPECT_EQ(composition.GetSpriteCount(false), explode ? 4 : 3) << explode;
    EXPECT_EQ(composition.GetSpriteCount(true), 4);
    EXPECT_EQ(composition.GetSelectedCount(), explode ? 3 : 2);
    EXPECT_EQ(PixelAt(composition, 4, 1), kWhite);
  }
}

}  // namespace
