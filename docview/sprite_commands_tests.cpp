/*
 * Drives a picture document through its menu commands, mouse drags and clicks, then compares
 * pixels, selection, sprite order and undo history with values worked out from a known pattern.
 * Each test opens a picture or a composition through the fixture and runs commands much as the
 * menu would. Dialogs, message boxes and the background colour are replaced through DocPorts, so
 * nothing waits for a user. Tool, fill and option settings are globals shared between tests, which
 * is why tests set what they depend on and some put values back.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <functional>
#include <utility>

#include "docview/docview_test_support.h"
#include "docview/picture_command_ids.h"
#include "docview/sprite_command_ids.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/native_records.h"
#include "picture/options.h"
#include "picture/selection_io.h"
#include "picture/sprite_clipboard.h"
#include "picture/sprite_test_support.h"
#include "platform/large_blocks.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::Bgr;
using testsupport::MakeSprite;
using testsupport::PixelAt;

// Gives neighbouring pixels different colours, so a result shifted by one column or row is
// noticed. Pixel (4, 2) is blue 10 + 80 = 90, green 30 + 80 = 110, red 28 + 26 = 54. The casts
// wrap on larger pictures: blue at x = 13 is 270, stored as 14.
Bgr Original(int x, int y) {
  return {static_cast<uint8_t>(10 + x * 20), static_cast<uint8_t>(30 + y * 40), static_cast<uint8_t>(x * 7 + y * 13)};
}
// Unique for each pixel while x and y stay below 16: (4, 3) gives 64 + 3 = 67.
uint8_t OriginalAlpha(int x, int y) { return static_cast<uint8_t>(x * 16 + y); }

// Members are built in declaration order and destroyed in reverse: the undo level is set before
// the document exists, and the document goes before the ports it may still call.
class SpriteCommandsTest : public ::testing::Test {
 protected:
  // Runs after the members are built. The tool is a global, so it is reset here lest the tool of
  // an earlier test decide what a drag does.
  SpriteCommandsTest() {
    ToolId = kToolNormal;
    DocPorts().backgroundColor = [] { return std::array<uint8_t, 3>{0, 0, 0}; };
  }

  // The ASSERT macros leave only this helper when they fail, not the calling test. The source is a
  // local, and the document is read long after it has gone.
  void OpenPicture(int width, int height) {
    CPicture source;
    ASSERT_EQ(source.Create(width, height), 1);
    ASSERT_EQ(source.CreateAlpha(), 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        source.SetPixel(x, y, Original(x, y).data());
        source.SetAlpha(x, y, OriginalAlpha(x, y));
      }
    ASSERT_EQ(document.SetPicture(&source), 1);
  }
  // A composition over a grey background with the given sprites, bottom first.
  void OpenComposition(int width, int height, std::initializer_list<CSprite*> sprites) {
    // The sprites are handed over as raw pointers and belong to the composition once added, so a
    // test may keep a pointer to look at but must not delete it.
    auto composition = std::make_unique<CComposition>();
    auto background = FilledPicture(width, height, 100, 100, 100);
    background->SetFilePath("scene.ovc");
    composition->AdoptBackground(std::move(background));
    for (CSprite* sprite : sprites) composition->AddSprite(sprite, false);
    // Tests start with nothing selected, so the first click or Select All alone decides what a
    // command acts on.
    composition->DeselectAll();
    document.SetComposition(std::move(composition));
  }
  // Reads the stored picture, where a floating sprite does not appear until it is merged; tests
  // look at GetDisplay for what is drawn over it.
  Bgr At(int x, int y) { return PixelAt(*document.GetPicture(), x, y); }
  // Reads what the document shows, which for a composition is the background with its sprites
  // drawn on it.
  Bgr Shown(int x, int y) { return PixelAt(*document.ShownPicture(), x, y); }
  template <typename Expect>
  void ExpectEveryPixel(const Expect& expect) {
    // The callable receives (x, y) and returns the expected colour. The first mismatch ends the
    // check and prints its coordinates.
    for (int y = 0; y < document.GetPicture()->GetHeight(); ++y)
      for (int x = 0; x < document.GetPicture()->GetWidth(); ++x) ASSERT_EQ(At(x, y), expect(x, y)) << x << "," << y;
  }
  std::vector<uint64_t> Order() { return document.GetComposition()->GetOrder(); }

  // A member rather than a line in the constructor body, because that body would run only after
  // the document had been built.
  struct UndoLevels {
    UndoLevels() { AppliedOptions().UndoLevel = 8; }
  } levels;
  RecordingPorts ports;
  COrvexKyPictureDoc document;
};

TEST_F(SpriteCommandsTest, SelectAllThenInverseLeavesAnEmptyMaskWithoutOutline) {
  OpenPicture(5, 4);
  // In a picture both commands need a selection object, and a newly opened picture has none.
  EXPECT_FALSE(document.IsSpriteCommandEnabled(kCmdSelectionNone));
  EXPECT_FALSE(document.IsSpriteCommandEnabled(kCmdSelectionInverse));
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionAll));
  ASSERT_NE(document.GetSelection(), nullptr);
  // XMax and YMax are the last selected column and row, not one past them: 5 x 4 pixels give 4 and
  // 3.
  EXPECT_EQ(document.GetSelection()->XMax(), 4);
  EXPECT_EQ(document.GetSelection()->YMax(), 3);
  EXPECT_TRUE(document.IsSpriteCommandEnabled(kCmdSelectionSave));
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionInverse));
  // Inverting a full selection leaves the object in place with an empty mask, so there is nothing
  // to outline. Code that tests only the pointer still sees a selection, which is why Select None
  // can run below.
  EXPECT_TRUE(document.GetSelection()->Outline().empty());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(document.GetSelection()->IsUnselected(x, y), 1);
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionNone));
  EXPECT_EQ(document.GetSelection(), nullptr);
}

TEST_F(SpriteCommandsTest, RectangleSelectionDragAdoptsAndSimilarNeedsASeed) {
  OpenPicture(6, 5);
  ToolId = kToolSelectRectangle;
  document.FinishRectangleDrag({4, 3, 1, 1}, false);  // corners in any order
  ASSERT_NE(document.GetSelection(), nullptr);
  // Right and bottom lie one past the last pixel, so this extent holds columns 1 to 3 and rows 1
  // to 2.
  EXPECT_EQ(document.SelectedExtent(), (PictureRect{1, 1, 4, 3}));
  // Similar needs a seed colour, and a selection made by dragging a rectangle carries none.
  EXPECT_FALSE(document.IsSpriteCommandEnabled(kCmdSelectionSimilar));
  document.ShowSelectionOutline(0, 0);  // a magic-wand click replaces the selection
  // The wand takes a single pixel, since the pattern gives its neighbours other colours: (0, 0) is
  // {10, 30, 0} and (1, 0) is {30, 30, 7}.
  EXPECT_EQ(document.SelectedExtent(), (PictureRect{0, 0, 1, 1}));
  EXPECT_TRUE(document.IsSpriteCommandEnabled(kCmdSelectionSimilar));
  EXPECT_FALSE(document.GetSelection()->Outline().empty());
}

TEST_F(SpriteCommandsTest, CropKeepsExactlyTheSelectedPixelsAndUndoRestoresTheSize) {
  OpenPicture(7, 6);
  document.EnsureSelection()->AddRectangle(2, 1, 5, 4);  // columns 2..4, rows 1..3
  document.CropToSelection();
  ASSERT_EQ(document.GetPicture()->GetWidth(), 3);
  ASSERT_EQ(document.GetPicture()->GetHeight(), 3);
  // The old selection was made for the 7 x 6 picture and its mask would not fit the smaller one,
  // so the crop drops it.
  EXPECT_EQ(document.GetSelection(), nullptr);
  // Cropped pixel (0, 0) must be the old (2, 1), the top left corner of the selection.
  ExpectEveryPixel([](int x, int y) { return Original(x + 2, y + 1); });
  // Alpha has to be cropped by the same offset as the colours: (2, 2) comes from (4, 3), value 67.
  EXPECT_EQ(document.GetPicture()->GetAlpha(2, 2), OriginalAlpha(4, 3));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_EQ(document.GetPicture()->GetWidth(), 7);
  ExpectEveryPixel(Original);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(document.GetPicture()->GetWidth(), 3);

  OpenPicture(5, 4);
  // Select All reports inclusive maxima (4 and 3 here), while a rectangle's stored box ends one
  // past its last pixel. Mixing the two up would lose or add a column and a row, so the size has
  // to stay 5 x 4.
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionAll));
  document.CropToSelection();
  EXPECT_EQ(document.GetPicture()->GetWidth(), 5);
  EXPECT_EQ(document.GetPicture()->GetHeight(), 4);
}

TEST_F(SpriteCommandsTest, CopyAsSpriteTakesTheSelectedPixelsWithTheirAlpha) {
  OpenPicture(6, 5);
  // Selects columns 1 to 3 and rows 1 to 2, hence the 3 x 2 sprite expected below.
  document.EnsureSelection()->AddRectangle(1, 1, 4, 3);
  ASSERT_TRUE(document.RunSpriteCommand(kCmdCopyAsSprite));
  // The result is read back from the clipboard, so both the writing and the reading of sprites are
  // exercised.
  std::vector<std::unique_ptr<CSprite>> sprites = PasteSpritesFromClipboard();
  ASSERT_EQ(sprites.size(), 1u);
  ASSERT_EQ(sprites[0]->GetWidth(), 3);
  ASSERT_EQ(sprites[0]->GetHeight(), 2);
  // Sprite pixel (2, 1) lies at (1 + 2, 1 + 1) = (3, 2) in the picture. Its alpha is the stored 3
  // * 16 + 2 = 50, not the 255 that a picture without alpha would give.
  EXPECT_EQ(PixelAt(*sprites[0], 2, 1), Original(3, 2));
  EXPECT_EQ(sprites[0]->GetAlphaAt(2, 1), OriginalAlpha(3, 2));
  EXPECT_NE(document.GetSelection(), nullptr);  // the selection stays
}

TEST_F(SpriteCommandsTest, FilledShapesKeepToTheSelection) {
  OpenPicture(8, 6);
  DisplayedColors.foreground[0] = 1, DisplayedColors.foreground[1] = 2, DisplayedColors.foreground[2] = 3;
  TheFillState.fillType = kFillSolid;
  // Only columns 2 to 3 and rows 2 to 3 are selected, so of the 6 x 5 pixels dragged over below
  // just four may change.
  document.EnsureSelection()->AddRectangle(2, 2, 4, 4);
  ToolId = kToolFilledRectangle;
  document.FinishRectangleDrag({0, 0, 6, 5}, false);
  const Bgr filled{1, 2, 3};
  auto inside = [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4; };
  ExpectEveryPixel([&](int x, int y) { return inside(x, y) ? filled : Original(x, y); });
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectEveryPixel(Original);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  ExpectEveryPixel([&](int x, int y) { return inside(x, y) ? filled : Original(x, y); });

  // Without a selection the next fill is bounded by its rectangle alone: columns 0 to 1 and rows 0
  // to 1. Pixel (2, 0) therefore stays, while (2, 2) still has the colour brought back by the
  // redo.
  document.DropSelection(true);
  document.FinishRectangleDrag({0, 0, 2, 2}, false);
  EXPECT_EQ(At(1, 1), filled);
  EXPECT_EQ(At(2, 2), filled);  // from the first fill
  EXPECT_EQ(At(2, 0), Original(2, 0));
}

TEST_F(SpriteCommandsTest, FilledRectangleDraggedFromOutsideThePictureStaysInsideTheRectangle) {
  OpenPicture(8, 6);
  DisplayedColors.foreground[0] = 1, DisplayedColors.foreground[1] = 2, DisplayedColors.foreground[2] = 3;
  TheFillState.fillType = kFillSolid;
  // Selecting the whole picture makes the fill go by a selection that excludes no pixel, so only
  // the rectangle can limit it.
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionAll));
  ToolId = kToolFilledRectangle;
  document.FinishRectangleDrag({-1, -1, 3, 2}, false);  // a corner one pixel left of and above the picture
  // The part outside the picture is cut off and the rest is not shifted: {-1, -1, 3, 2} leaves
  // columns 0 to 2 and rows 0 to 1.
  auto inside = [](int x, int y) { return x < 3 && y < 2; };
  ExpectEveryPixel([&](int x, int y) { return inside(x, y) ? Bgr{1, 2, 3} : Original(x, y); });
  // The display copy is checked apart from the picture, as paint that spilled there would not show
  // in the picture until a commit.
  EXPECT_EQ(PixelAt(*document.GetDisplay(), 5, 4), Original(5, 4));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectEveryPixel(Original);
}

// The left-bottom corner gradient runs its second pass through a triangle whose corner lies on the row
// below the rectangle, and a pass through a mask paints that row: the snapshot and the commit take it in.
TEST_F(SpriteCommandsTest, FilledCornerGradientIsCommittedWithTheRowItPaintsBelowTheRectangle) {
  OpenPicture(8, 6);
  // Only the blue bytes of the two colours are set here; the check below needs no more than some
  // change from the pattern.
  DisplayedColors.foreground[0] = 200, DisplayedColors.background[0] = 10;
  TheFillState.fillType = kFillLeftBottomCorner;
  ToolId = kToolFilledRectangle;
  document.FinishRectangleDrag({2, 1, 6, 4}, false);
  // The fill type is a global, so it is set back before later tests use it.
  TheFillState.fillType = kFillSolid;
  // The rectangle's last row is 3, so row 4 is the one below it, and it must have reached the
  // picture.
  ASSERT_NE(At(2, 4), Original(2, 4));
  // Any pixel painted in the display but left out of the commit would make the two differ. The
  // undo below then shows that the snapshot covered the extra row too.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(*document.GetDisplay(), x, y), At(x, y)) << x << "," << y;
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectEveryPixel(Original);
}

TEST_F(SpriteCommandsTest, PastedGroupIsFlattenedInAPictureAndStaysAGroupInAComposition) {
  OpenPicture(8, 8);
  auto group = std::make_unique<CSprite>(0, 0);
  // The children cover (0, 0) to (2, 2) and (3, 1) to (5, 3), ends not included, so the group's
  // box is 5 x 3.
  group->AddChild(MakeSprite(0, 0, 2, 2, {255, 0, 0}), false);
  group->AddChild(MakeSprite(3, 1, 2, 2, {0, 255, 0}), false);
  CSprite* sprites[] = {group.get()};
  const uint8_t black[3] = {0, 0, 0};
  ASSERT_EQ(CopySpritesToClipboard(sprites, 1, black), 1);
  ASSERT_TRUE(document.IsSpriteCommandEnabled(kCmdEditPaste));
  ASSERT_TRUE(document.RunSpriteCommand(kCmdEditPaste));
  // A picture holds one floating sprite without children, so PasteSprite flattens the group first.
  CSprite* floating = document.GetCurrentSprite();
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->GetChildCount(), 0);
  EXPECT_EQ(floating->GetWidth(), 5);
  EXPECT_EQ(document.GetBandRect(), (PictureRect{0, 0, 5, 3}));
  // Floating: shown over the display copy, not in the picture.
  EXPECT_EQ(PixelAt(*document.GetDisplay(), 4, 2), (Bgr{0, 255, 0}));
  EXPECT_EQ(At(4, 2), Original(4, 2));
  EXPECT_TRUE(document.IsSpriteCommandEnabled(kCmdSpriteMerge));

  // The clipboard still holds the group, so the same content is now pasted into a composition.
  OpenComposition(8, 8, {MakeSprite(5, 5, 2, 2, {9, 9, 9})});
  ASSERT_TRUE(document.RunSpriteCommand(kCmdEditPaste));
  ASSERT_EQ(document.GetComposition()->GetSpriteCount(false), 2);
  // Index 0 is the bottom sprite, so the pasted one, added on top, is at index 1.
  CSprite* top = document.GetComposition()->GetSprite(1);
  EXPECT_EQ(top->GetChildCount(), 2);
  EXPECT_EQ(document.GetCurrentSprite(), top);
  EXPECT_EQ(Shown(4, 2), (Bgr{0, 255, 0}));
  EXPECT_TRUE(document.IsModified());
  // Merging needs a picture to merge into, so it is off in a composition even with a current
  // sprite.
  EXPECT_FALSE(document.IsSpriteCommandEnabled(kCmdSpriteMerge));
}

TEST_F(SpriteCommandsTest, PasteWithOnlyBlueOnKeepsOnlyBlueBytes) {
  OpenPicture(6, 6);
  // With blue alone switched on, pasting masks the sprite's bytes to {40, 0, 0}. The merge then
  // leaves the other channels of the picture as they were: (1, 1) goes from {30, 70, 20} to {40,
  // 70, 20}.
  document.SetChannelFlags({0, 0, 1, 0, 0});
  document.PasteSprite(MakeSprite(0, 0, 3, 3, {40, 50, 60}));
  ASSERT_NE(document.GetCurrentSprite(), nullptr);
  EXPECT_EQ(PixelAt(*document.GetCurrentSprite(), 1, 1), (Bgr{40, 0, 0}));
  document.OnMerge();
  // Merged through the switches: only blue reaches the picture.
  EXPECT_EQ(At(1, 1), (Bgr{40, Original(1, 1)[1], Original(1, 1)[2]}));

  document.SetChannelFlags({0, 0, 0, 1, 0});
  // The alpha view shows grey, so the paste averages the three bytes: (30 + 60 + 90) / 3 = 60.
  document.PasteSprite(MakeSprite(0, 0, 2, 2, {30, 60, 90}));
  EXPECT_EQ(PixelAt(*document.GetCurrentSprite(), 0, 0), (Bgr{60, 60, 60}));
}

// A view that records what the document asks of it.
class CRecordingView : public CVyxView, public CPictureDocumentView {
 public:
  CVyxDocumentFrame* GetParentFrame() const override { return nullptr; }
  void ShowPicture(CPicture*) override {}
  void SetBandRect(const PictureRect&) override {}
  void RedrawRect(const PictureRect*) override {}
  void LayoutCanvas() override {}
  void SetOutlineTimer(bool) override {}
  // A corner away from (0, 0), with x and y different, shows whether a paste uses the scroll
  // position and keeps its axes apart.
  PictureRect ScrollOrigin() const override { return {3, 2, 3, 2}; }
  // Opening is true when a sprite is pasted and false when the floating one is deleted.
  void AnimateSprite(const PictureRect& rect, bool opening) override { animations.push_back({rect, opening}); }
  std::vector<std::pair<PictureRect, bool>> animations;
};

TEST_F(SpriteCommandsTest, PastedSpritesLandAtTheViewsCornerAndAnimateWhenAsked) {
  OpenPicture(10, 10);
  CRecordingView view;
  document.AddView(&view);
  AppliedOptions().EnableSpriteAnim = 0;
  document.PasteSprite(MakeSprite(0, 0, 2, 2, {1, 1, 1}));
  // The 2 x 2 sprite is moved from its own (0, 0) to the view's corner (3, 2), so it ends at (5,
  // 4).
  EXPECT_EQ(document.GetCurrentSprite()->GetBounds(), (SpriteRect{3, 2, 5, 4}));
  EXPECT_TRUE(view.animations.empty());
  AppliedOptions().EnableSpriteAnim = 1;
  // This paste replaces the sprite already floating. The replacement gives no closing animation,
  // so exactly two entries are expected after the delete.
  document.PasteSprite(MakeSprite(0, 0, 4, 3, {1, 1, 1}));
  document.DeleteSprite(true);
  AppliedOptions().EnableSpriteAnim = 0;
  ASSERT_EQ(view.animations.size(), 2u);
  EXPECT_EQ(view.animations[0], std::make_pair(PictureRect{3, 2, 7, 5}, true));
  // The closing animation uses the band rectangle that the paste stored: 3 + 4 = 7 and 2 + 3 = 5.
  EXPECT_EQ(view.animations[1], std::make_pair(PictureRect{3, 2, 7, 5}, false));
  // The view is a local and dies before the fixture's document, so it must be taken off the
  // document's list first.
  document.RemoveView(&view);
}

// The floating sprite draws through the document's selection. Whatever drops or replaces the selection
// (a turn that changes the picture's size, undo, loading a .sel file, the magic wand, Select None), the
// sprite's mask must be the selection the document holds, or the next draw reads a freed one.
TEST_F(SpriteCommandsTest, FloatingSpritesMaskFollowsEveryChangeOfTheSelection) {
  OpenPicture(64, 48);
  testsupport::TempFolder folder;
  CSelection stored;
  ASSERT_EQ(stored.Create(document.GetPicture()), 1);
  stored.AddRectangle(2, 2, 20, 20);
  const std::string path = folder.File("part.sel");
  ASSERT_EQ(WriteSelectionFile(path, &stored), 1);
  document.PasteSprite(MakeSprite(0, 0, 40, 30, {9, 9, 9}));
  CSprite* sprite = document.GetCurrentSprite();
  ASSERT_NE(sprite, nullptr);
  // The order matters, as each step works on the state left by the one before: the flip has to be
  // undone before the turn. Both undos come after a new Select All, so they meet a selection that
  // is newer than the step they take back.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"select all", [&] { document.RunSpriteCommand(kCmdSelectionAll); }},
      {"rotate 90", [&] { document.RunPictureCommand(kCmdRotate90); }},
      {"flip after the turn", [&] { document.RunPictureCommand(kCmdFlipHorizontal); }},
      {"select all again", [&] { document.RunSpriteCommand(kCmdSelectionAll); }},
      {"undo the flip", [&] { document.RunPictureCommand(kCmdEditUndo); }},
      {"undo the turn", [&] { document.RunPictureCommand(kCmdEditUndo); }},
      {"load a selection", [&] { EXPECT_EQ(document.LoadSelectionFile(path), 1); }},
      {"flip after the load", [&] { document.RunPictureCommand(kCmdFlipVertical); }},
      {"magic wand", [&] { document.ShowSelectionOutline(50, 40); }},
      {"select none", [&] { document.RunSpriteCommand(kCmdSelectionNone); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    // If a step replaced the sprite, the old pointer could not be asked for its mask, so the test
    // stops here.
    ASSERT_EQ(document.GetCurrentSprite(), sprite) << name;
    // Compares the pointers, not the mask contents; after Select None both have to be null.
    EXPECT_EQ(sprite->GetMask(), document.GetSelection()) << name;
  }
}

// The Composition Tools show the current sprite's size: a command that changes the sprite (here a drag of
// its tracker that resizes it) refreshes the tool windows through the views' update.
TEST_F(SpriteCommandsTest, ChangingTheCurrentSpriteRefreshesTheToolWindows) {
  OpenPicture(30, 20);
  document.PasteSprite(MakeSprite(0, 0, 10, 8, {9, 9, 9}));
  int refreshes = 0;
  // Installed after the paste, because pasting refreshes the tool windows itself and would be
  // counted.
  DocPorts().refreshToolWindows = [&] { ++refreshes; };
  // The rectangle runs from x = 2 to x = 14, so the new width is 12.
  document.FinishRectangleDrag({2, 3, 14, 9}, true);
  EXPECT_EQ(document.GetCurrentSprite()->GetWidth(), 12);
  EXPECT_GT(refreshes, 0);
}

// Redo lifts a half-transparent floating sprite off and draws it once: deleting it afterwards leaves the
// display showing the picture, not the sprite blended in twice.
TEST_F(SpriteCommandsTest, RedoUnderAFloatingSpriteLeavesNoGhostOfIt) {
  OpenPicture(12, 10);
  // Partial alpha is what makes a second drawing visible: over a byte of 10, a value of 200 at
  // about half strength gives about 105 once and about 153 twice. An opaque sprite would look the
  // same either way.
  document.PasteSprite(MakeSprite(0, 0, 6, 5, {200, 200, 200}, 128));
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSpriteDelete));
  // With the sprite deleted, the display has to equal the picture again, here the negative that
  // the redo brought back.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(PixelAt(*document.GetDisplay(), x, y), At(x, y)) << x << "," << y;
}

// Heap bytes in use; large blocks are mapped on their own and counted apart.
size_t HeapBytesInUse() {
  // The first field counts bytes allocated inside the heap's arenas, the second those in
  // separately mapped blocks. Large pixel buffers usually land in the second, so the sum is needed
  // to see them.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST_F(SpriteCommandsTest, ClosingADocumentFreesItsFloatingSprite) {
  const size_t before = HeapBytesInUse();
  {
    COrvexKyPictureDoc closing;
    auto picture = FilledPicture(16, 16, 1, 2, 3);
    ASSERT_EQ(closing.SetPicture(picture.get()), 1);
    // At 2000 x 1000 pixels the colours take 6 MB, the alpha 2 MB and the saved background 6 MB.
    closing.PasteSprite(MakeSprite(0, 0, 2000, 1000, {5, 6, 7}));  // about 14 MB with its saved background
    ASSERT_NE(closing.GetCurrentSprite(), nullptr);
  }
  // The document was destroyed at the end of the block above. The margin of 1 MB allows for small
  // leftovers, yet is less than the smallest of the sprite's buffers.
  EXPECT_LT(HeapBytesInUse(), before + 1000000);
}

TEST_F(SpriteCommandsTest, MergeTakesTheSpriteIntoThePictureAndKeepsAlpha) {
  OpenPicture(6, 5);
  CSprite* sprite = MakeSprite(0, 0, 2, 2, {200, 150, 100});
  document.PasteSprite(sprite);
  // The rectangle has the sprite's own size, 2 x 2, so the drag moves it without resizing.
  document.FinishRectangleDrag({3, 2, 5, 4}, false);  // move it
  ASSERT_EQ(sprite->GetX(), 3);
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSpriteMerge));
  EXPECT_EQ(document.GetCurrentSprite(), nullptr);
  // The moved sprite covers columns 3 to 4 and rows 2 to 3.
  auto merged = [](int x, int y) { return (x >= 3 && x < 5 && y >= 2 && y < 4) ? Bgr{200, 150, 100} : Original(x, y); };
  ExpectEveryPixel(merged);
  // Merging takes over colours only; the alpha stored in the picture stays, even under the sprite.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(document.GetPicture()->GetAlpha(x, y), OriginalAlpha(x, y));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectEveryPixel(Original);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  ExpectEveryPixel(merged);
}

TEST_F(SpriteCommandsTest, DeleteAndCutOfTheFloatingSpriteRestoreTheDisplay) {
  OpenPicture(5, 5);
  document.PasteSprite(MakeSprite(0, 0, 2, 2, {1, 1, 1}));
  // Cut copies the sprite first and then deletes it, so the clipboard has to hold it before the
  // original is freed.
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSpriteCut));
  EXPECT_EQ(document.GetCurrentSprite(), nullptr);
  EXPECT_EQ(PixelAt(*document.GetDisplay(), 0, 0), Original(0, 0));
  // The band rectangle is cleared with the sprite, or a frame would remain around nothing.
  EXPECT_TRUE(document.GetBandRect().IsEmpty());
  ASSERT_TRUE(document.RunSpriteCommand(kCmdEditPaste));  // the cut sprite comes back
  ASSERT_NE(document.GetCurrentSprite(), nullptr);
  EXPECT_EQ(PixelAt(*document.GetDisplay(), 1, 1), (Bgr{1, 1, 1}));
}

TEST_F(SpriteCommandsTest, CompositionDeleteUndoAndRedo) {
  // The first colour byte, 1 to 3 from bottom to top, tells which sprite a shown pixel belongs to.
  OpenComposition(10, 10, {MakeSprite(0, 0, 2, 2, {1, 0, 0}), MakeSprite(4, 4, 2, 2, {2, 0, 0}),
                           MakeSprite(7, 7, 2, 2, {3, 0, 0})});
  const std::vector<uint64_t> order = Order();
  document.ClickSprite(0, 4, 4);
  ASSERT_EQ(document.GetCurrentSprite(), document.GetComposition()->GetSprite(1));
  // The modifier adds the bottom sprite to the selection instead of replacing it, so the delete
  // below takes two and leaves the one at (7, 7).
  document.ClickSprite(kKeyShift, 0, 0);
  EXPECT_EQ(document.GetComposition()->GetSelectedCount(), 2);
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSpriteDelete));
  ASSERT_EQ(document.GetComposition()->GetSpriteCount(false), 1);
  EXPECT_EQ(Shown(4, 4), (Bgr{100, 100, 100}));
  ASSERT_TRUE(document.CanUndo());
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  // Comparing the whole order shows that undo puts the sprites back at their old indices 0 and 1,
  // not on top of the remaining one.
  EXPECT_EQ(Order(), order);
  EXPECT_EQ(Shown(4, 4), (Bgr{2, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(document.GetComposition()->GetSpriteCount(false), 1);
  EXPECT_EQ(Shown(0, 0), (Bgr{100, 100, 100}));
}

TEST_F(SpriteCommandsTest, TransformsOfACompositionSpriteUndoAndRedo) {
  CSprite* sprite = testsupport::MakePatternSprite(1, 1, 3, 2);
  OpenComposition(8, 8, {sprite});
  document.ClickSprite(0, 2, 1);
  ASSERT_EQ(document.GetCurrentSprite(), sprite);
  CPicture before;
  before.Copy(sprite);
  document.TransformSprite(5, 0, 0);  // mirror left-right
  // In a sprite 3 pixels wide, mirroring swaps columns 0 and 2; alpha has to follow the colours.
  EXPECT_EQ(PixelAt(*sprite, 0, 0), PixelAt(before, 2, 0));
  EXPECT_EQ(sprite->GetAlphaRow(1)[0], before.GetAlpha(2, 1));
  document.TransformSprite(2, 0, 0);  // quarter turn clockwise
  EXPECT_EQ(sprite->GetWidth(), 2);
  EXPECT_EQ(sprite->GetHeight(), 3);
  // TransformSprite clamps both sides to at least 1, so 0 x 0 becomes 1 x 1.
  document.TransformSprite(4, 0, 0);  // a zero size is held to one pixel
  EXPECT_EQ(sprite->GetWidth(), 1);
  EXPECT_EQ(sprite->GetHeight(), 1);
  // One undo for each transform: the resize, the turn and the mirror, newest first.
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_TRUE(testsupport::SamePixels(*document.GetComposition()->GetSprite(0), before));
  // The first redo brings back only the oldest transform, the mirror.
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(PixelAt(*document.GetComposition()->GetSprite(0), 0, 0), PixelAt(before, 2, 0));
}

TEST_F(SpriteCommandsTest, FitOfAWhollyTransparentSpriteDoesNothing) {
  CSprite* sprite = MakeSprite(2, 2, 4, 4, {5, 5, 5}, 0);
  OpenComposition(8, 8, {sprite});
  // The click finds the sprite although it is fully transparent, so it can be made current and
  // given the command.
  document.ClickSprite(0, 3, 3);
  ASSERT_EQ(document.GetCurrentSprite(), sprite);
  // Opening the composition may leave the flag set, so it is cleared to let the check below speak
  // for the transform alone.
  document.SetModifiedFlag(false);
  document.TransformSprite(0, 0, 0);
  EXPECT_EQ(sprite->GetWidth(), 4);
  // TransformSprite returns before it pushes anything to the history, so no empty step is left
  // behind.
  EXPECT_FALSE(document.CanUndo());
  EXPECT_FALSE(document.IsModified());

  // A sprite whose outer rows and columns are transparent shrinks about its centre.
  CSprite* framed = MakeSprite(0, 0, 5, 5, {7, 7, 7}, 0);
  // Makes the inner 3 x 3 pixels opaque and leaves a transparent frame one pixel wide.
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) framed->GetAlphaRow(y)[x] = 255;
  document.PasteSprite(framed);
  document.TransformSprite(0, 0, 0);
  // No view is attached, so the paste puts the sprite at (0, 0); cutting one pixel from each side
  // of 5 x 5 then leaves {1, 1, 4, 4}.
  EXPECT_EQ(framed->GetBounds(), (SpriteRect{1, 1, 4, 4}));
}

TEST_F(SpriteCommandsTest, InsertOfACompositionAddsItsSpritesOnTopInOrder) {
  testsupport::TempFolder folder;
  CComposition source;
  auto background = FilledPicture(6, 6, 0, 0, 0);
  source.AdoptBackground(std::move(background));
  source.Create(6, 6);
  // Position and colour both follow k, so the order of the inserted sprites can be read from their
  // pixels.
  for (uint8_t k = 1; k <= 3; ++k) source.AddSprite(MakeSprite(k, k, 2, 2, {k, k, k}), false);
  const std::string path = folder.File("three.ovc");
  ASSERT_EQ(WriteCompositionFile(path, &source, nullptr), 1);
  // Stands in for the open dialog and answers with the file just written.
  DocPorts().askOpenPaths = [path](const NativeFileDialog&) { return std::vector<std::string>{path}; };

  OpenComposition(10, 10, {MakeSprite(0, 0, 1, 1, {99, 99, 99})});
  ASSERT_TRUE(document.RunSpriteCommand(kCmdInsert));
  CComposition* composition = document.GetComposition();
  ASSERT_EQ(composition->GetSpriteCount(false), 4);
  EXPECT_EQ(PixelAt(*composition->GetSprite(0), 0, 0), (Bgr{99, 99, 99}));
  // OnInsert takes the sprites from index 0 upwards and pastes them in that order. Taking them
  // from the top would give 3, 2, 1 above the sprite that was there.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(PixelAt(*composition->GetSprite(k), 0, 0)[0], k);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(SpriteCommandsTest, OrderAndFlattenUndoAndGroupingClearsTheHistory) {
  OpenComposition(10, 10, {MakeSprite(0, 0, 3, 3, {1, 0, 0}), MakeSprite(1, 1, 3, 3, {2, 0, 0})});
  const std::vector<uint64_t> order = Order();
  // Only the bottom sprite covers (0, 0), as the other one starts at (1, 1).
  document.ClickSprite(0, 0, 0);
  document.BringSpritesToFront();
  // Both sprites cover (1, 1), so its colour tells which one is on top.
  EXPECT_EQ(Shown(1, 1), (Bgr{1, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(Order(), order);
  EXPECT_EQ(Shown(1, 1), (Bgr{2, 0, 0}));

  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionAll));
  EXPECT_EQ(document.GetComposition()->GetSelectedCount(), 2);
  document.FlattenSprites();
  ASSERT_EQ(document.GetComposition()->GetSpriteCount(false), 1);
  EXPECT_EQ(Shown(1, 1), (Bgr{2, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(document.GetComposition()->GetSpriteCount(false), 2);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(document.GetComposition()->GetSpriteCount(false), 1);

  document.PasteSprite(MakeSprite(6, 6, 2, 2, {3, 0, 0}));
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionAll));
  document.GroupSprites();
  EXPECT_EQ(document.GetComposition()->GetSpriteCount(false), 1);
  // The flatten step could be undone before, so an empty history here shows that grouping clears
  // it.
  EXPECT_FALSE(document.CanUndo());
}

TEST_F(SpriteCommandsTest, UndoOfAnOrderChangeActsAfterAPasteAndEveryEarlierStepStaysReachable) {
  OpenComposition(10, 10, {MakeSprite(0, 0, 3, 3, {1, 0, 0}), MakeSprite(1, 1, 3, 3, {2, 0, 0})});
  document.ClickSprite(0, 0, 0);
  document.TransformSprite(4, 2, 2);  // recorded: the bottom sprite shrinks to 2 x 2
  // Each pass makes one order change and then pastes a sprite, so every recorded step but none of
  // the undos has a paste after it.
  for (auto change : {&COrvexKyPictureDoc::BringSpritesToFront, &COrvexKyPictureDoc::SendSpritesToBack,
                      &COrvexKyPictureDoc::MoveSpritesForward, &COrvexKyPictureDoc::MoveSpritesBackward}) {
    // At (1, 0) only the small sprite is hit: the other starts at (1, 1), and the pasted ones
    // cover just (0, 0).
    document.ClickSprite(0, 1, 0);  // the small sprite, alone selected
    (document.*change)();
    document.PasteSprite(MakeSprite(0, 0, 1, 1, {9, 0, 0}));  // lands at (0, 0), on top
  }
  // Front, back, forward, backward: the small sprite under the other one again, four pastes above both.
  ASSERT_EQ(Shown(1, 1), (Bgr{2, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));  // backward undone: the small sprite on top
  EXPECT_EQ(Shown(1, 1), (Bgr{1, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(Shown(1, 1), (Bgr{2, 0, 0}));
  // Takes back the redone backward step, then forward, back and front, which returns to the
  // starting order with the small sprite underneath.
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo)) << step;
  EXPECT_EQ(Shown(1, 1), (Bgr{2, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));  // the shrink, below the order changes
  // Only the 3 x 3 size reaches column 2, so this pixel shows that the shrink was undone.
  EXPECT_EQ(Shown(2, 0), (Bgr{1, 0, 0}));
  EXPECT_EQ(Shown(0, 0), (Bgr{9, 0, 0}));  // the pasted sprites stay where they are
  // Five steps were recorded and five undone. The four pastes added none.
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdEditUndo));
}

TEST_F(SpriteCommandsTest, UndoThenRedoOfAFlattenKeepsALaterMoveOfTheFlattenedSprite) {
  OpenComposition(12, 12, {MakeSprite(0, 0, 3, 3, {1, 0, 0}), MakeSprite(1, 1, 3, 3, {2, 0, 0})});
  ASSERT_TRUE(document.RunSpriteCommand(kCmdSelectionAll));
  document.FlattenSprites();
  // The flattened sprite covers both old ones, (0, 0) to (4, 4), so a 4 x 4 rectangle moves it
  // without resizing.
  document.FinishRectangleDrag({6, 6, 10, 10}, false);  // the flattened sprite moves by (6, 6)
  // What was at (1, 1) is now at (7, 7), with the colour of the sprite that was on top.
  ASSERT_EQ(Shown(7, 7), (Bgr{2, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(document.GetComposition()->GetSpriteCount(false), 2);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  ASSERT_EQ(document.GetComposition()->GetSpriteCount(false), 1);
  // The redo must bring the sprite back where the user left it, not at the place where it was
  // flattened.
  EXPECT_EQ(document.GetComposition()->GetSprite(0)->GetBounds(), (SpriteRect{6, 6, 10, 10}));
  EXPECT_EQ(Shown(7, 7), (Bgr{2, 0, 0}));
  EXPECT_EQ(Shown(1, 1), (Bgr{100, 100, 100}));
}

TEST_F(SpriteCommandsTest, PushSpriteUndoRecordsOnlyCompositionSprites) {
  CSprite* sprite = MakeSprite(0, 0, 2, 2, {5, 5, 5});
  OpenComposition(4, 4, {sprite});
  EXPECT_EQ(document.PushSpriteUndo(sprite), 1);
  // The pixels change only after the push, since the step holds the state that undo returns to.
  testsupport::FillPicture(sprite, {9, 9, 9});
  document.RefreshComposition();
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(PixelAt(*document.GetComposition()->GetSprite(0), 0, 0), (Bgr{5, 5, 5}));
  CSprite stranger(0, 0);
  // A sprite that is not in the composition has no index to be restored at, so it is turned down
  // with 0.
  EXPECT_EQ(document.PushSpriteUndo(&stranger), 0);
  OpenPicture(3, 3);
  EXPECT_EQ(document.PushSpriteUndo(sprite), 0);
}

TEST_F(SpriteCommandsTest, PushSpriteUndoWhoseCopyIsRefusedAnswers2AndRecordsNothing) {
  CSprite* sprite = MakeSprite(0, 0, 2, 2, {5, 5, 5});
  OpenComposition(4, 4, {sprite});
  document.SetModifiedFlag(false);
  int told = 0;
  // The comma expression counts the message and then answers 1 for the box.
  DocPorts().messageBox = [&told](const char*, const std::string&, int, int, int) { return ++told, 1; };
  {
    // Allocations are made to fail only inside this block, so the checks after it run with normal
    // memory.
    platform::ScopedFailingBlocks failing(1);
    EXPECT_EQ(document.PushSpriteUndo(sprite), 2);
  }
  // The port holds a reference to the local counter, so it is cleared before that goes out of
  // scope.
  DocPorts().messageBox = nullptr;
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(document.IsModified());
  // A refused copy must leave no half-made step for a later undo to run into.
  EXPECT_EQ(document.GetHistory().GetPosition(), 0);
}

TEST_F(SpriteCommandsTest, SaveCommandsAnswerTheirRealResult) {
  testsupport::TempFolder folder;
  OpenComposition(4, 4, {MakeSprite(0, 0, 2, 2, {5, 5, 5})});
  document.ClickSprite(0, 0, 0);
  // A dialog that gives back no path counts as cancelled: both saves answer -1 and the document
  // stays modified.
  DocPorts().askSavePath = [](const NativeFileDialog&) { return std::string(); };
  EXPECT_EQ(document.OnSpriteSave(), -1);
  EXPECT_EQ(document.OnCompositionSave(), -1);
  EXPECT_TRUE(document.IsModified());
  // Here a path was chosen but the file cannot be written, which is answered with 0 so that
  // callers can tell it from a cancel.
  DocPorts().askSavePath = [](const NativeFileDialog&) { return std::string("/nonexistent-folder/x.ovs"); };
  EXPECT_EQ(document.OnSpriteSave(), 0);
  const std::string path = folder.File("scene.ovc");
  DocPorts().askSavePath = [path](const NativeFileDialog&) { return path; };
  EXPECT_EQ(document.OnCompositionSave(), 1);
  // Only the successful save of the composition clears the flag; the title is then the file name
  // without its folder.
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.GetTitle(), "scene.ovc");
}

}  // namespace
