// The composition tools window: its size calculator and enable table without a window, and the window
// itself under the offscreen platform, driven by control ids.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "docview/composition_tools_dlg.h"
#include "docview/docview_test_support.h"
#include "docview/picture_command_ids.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "picture/sprite_test_support.h"
#include "vyx/check_box.h"
#include "vyx/control_room.h"
#include "vyx/push_buttons.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/qt_application.h"

namespace {

using testsupport::MakeSprite;

TEST(CompositionSizeCalcTest, FieldsFollowTypedSizes) {
  CCompositionSizeCalc calc;
  EXPECT_EQ(calc.Reset(100, 50), (CompositionSizeFields{100, 50, 100, 100}));
  struct Case {
    bool pixels, width, keep;
    int a, b;
    CompositionSizeFields expected;
  };
  // The fourth row gives 33 x 50 / 100 = 16.5, shown as 16. The second row still carries the old
  // width of 200, which the aspect ratio replaces with 25 x 100 / 50 = 50.
  const Case cases[] = {
      {true, true, true, 200, 50, {200, 100, 200, 200}},   // width 200 with aspect: 200 % and height 100
      {true, false, true, 200, 25, {50, 25, 50, 50}},      // height typed
      {true, true, false, 150, 50, {150, 50, 150, 100}},   // without aspect the other side stays
      {true, true, true, 33, 50, {33, 16, 33, 33}},        // cut toward zero
      {false, true, true, 50, 100, {50, 25, 50, 50}},      // percent width with aspect
      {false, false, false, 100, 30, {100, 15, 100, 30}},  // percent height alone
  };
  // Both edit functions are const, so each row starts from the 100 x 50 set by Reset and the order
  // of the rows does not matter.
  for (const Case& c : cases) {
    const CompositionSizeFields fields =
        c.pixels ? calc.PixelsEdited(c.width, c.a, c.b, c.keep) : calc.PercentEdited(c.width, c.a, c.b, c.keep);
    EXPECT_EQ(fields, c.expected) << c.pixels << c.width << c.keep << " " << c.a << "," << c.b;
  }
}

TEST(CompositionSizeCalcTest, AZeroSpriteSizeNeverDividesByZero) {
  CCompositionSizeCalc calc;
  EXPECT_EQ(calc.Reset(0, 0), (CompositionSizeFields{1, 1, 100, 100}));
  // The stored size is 1 x 1, so 5 pixels are 5 x 100 / 1 = 500 percent and the height follows as
  // 5 x 1 / 1 = 5.
  EXPECT_EQ(calc.PixelsEdited(true, 5, 0, true), (CompositionSizeFields{5, 5, 500, 500}));
  // Only the stored sprite size is held to at least 1; a typed 0 passes through to the fields.
  EXPECT_EQ(calc.PercentEdited(false, 0, 0, true), (CompositionSizeFields{0, 0, 0, 0}));
}

class CompositionToolsTest : public ::testing::Test {
 protected:
  // The application is made in the base constructor, so it exists before the derived fixture
  // builds its window.
  CompositionToolsTest() { TestApplication(); }
  void OpenComposition(std::initializer_list<CSprite*> sprites) {
    auto composition = std::make_unique<CComposition>();
    composition->AdoptBackground(FilledPicture(40, 30, 0, 0, 0));
    for (CSprite* sprite : sprites) composition->AddSprite(sprite, false);
    // Tests start with no current sprite; the first enable check needs this, as alignment stays
    // false until a sprite is clicked.
    composition->DeselectAll();
    document.SetComposition(std::move(composition));
  }
  // Set before the document exists: its history takes the level when it is made.
  struct UndoLevels {
    UndoLevels() { AppliedOptions().UndoLevel = 8; }
  } levels;
  RecordingPorts ports;
  COrvexKyPictureDoc document;
};

TEST_F(CompositionToolsTest, EnableTableFollowsTheDocument) {
  EXPECT_EQ(ComputeCompositionToolsEnables(nullptr), CompositionToolsEnables{});
  OpenComposition({MakeSprite(0, 0, 4, 4, {1, 1, 1}), MakeSprite(10, 10, 4, 4, {2, 2, 2})});
  CompositionToolsEnables enables = ComputeCompositionToolsEnables(&document);
  EXPECT_TRUE(enables.tools);
  EXPECT_FALSE(enables.alignment);
  EXPECT_FALSE(enables.leafSprite);
  EXPECT_FALSE(enables.group);

  // The point (1, 1) lies in the sprite added first, which is the lower of the two: it can go
  // forward and to the front, but not to the back.
  document.ClickSprite(0, 1, 1);
  enables = ComputeCompositionToolsEnables(&document);
  EXPECT_TRUE(enables.leafSprite);
  EXPECT_TRUE(enables.alignment);
  EXPECT_TRUE(enables.front);
  EXPECT_TRUE(enables.forward);
  EXPECT_FALSE(enables.back);
  EXPECT_FALSE(enables.group);

  // The group is now the only top-level sprite, so there is nothing to bring it in front of. Its
  // two children make GetChildCount non-zero, which turns leafSprite off while alignment stays on.
  document.OnSelectAll();
  document.GroupSprites();
  enables = ComputeCompositionToolsEnables(&document);
  EXPECT_FALSE(enables.leafSprite) << "a group takes no size, angle, flip or fit";
  EXPECT_TRUE(enables.alignment);
  EXPECT_TRUE(enables.ungroup);
  EXPECT_TRUE(enables.explode);
  EXPECT_FALSE(enables.front);
}

// Builds the shown window on a host that the tests steer. It starts without a document; a test
// sets active and then calls UpdateControls to have the window read it.
class CompositionToolsWindowTest : public CompositionToolsTest {
 protected:
  CompositionToolsWindowTest() {
    CompositionToolsHost host;
    // Reads active at each call, so a document assigned later reaches the window that already
    // exists.
    host.activeDocument = [this] { return active; };
    host.sideButton = [this](int id) { sides.push_back(id); };
    host.sideButtonEnabled = [](int id) { return id == kCompLoadPicture; };
    window = std::make_unique<CCompositionToolsDlg>(host, nullptr);
    window->show();
  }
  QWidget* Item(int id) { return window->GetDlgItem(id); }
  QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(Item(id)); }
  void Click(int id) { QTest::mouseClick(Item(id), Qt::LeftButton); }
  void Type(int id, const char* text) {
    Edit(id)->selectAll();
    // Keys arrive one at a time, so typing 200 takes the field through 2 and 20. The selection
    // made before lets the first key replace the old number.
    QTest::keyClicks(Edit(id), text);
  }

  COrvexKyPictureDoc* active = nullptr;
  std::vector<int> sides;
  // Declared last and so destroyed first, while active and sides, which the host's functions
  // reach, still exist.
  std::unique_ptr<CCompositionToolsDlg> window;
};

TEST_F(CompositionToolsWindowTest, TheSeparatorsStopShortOfTheSideButtons) {
  for (const std::string& fault : LayoutFaults(window.get())) ADD_FAILURE() << fault;
}

TEST_F(CompositionToolsWindowTest, WithoutADocumentOnlyTheSideButtonsApply) {
  window->UpdateControls();
  for (int id : std::initializer_list<int>{kCompToolNormal, kCompGroup, kCompFront, kCompHFlip, kCompFit, kCompWidth, kCompSizeApply,
                 kCompAlignButtons[4], kCompRelativeToScreen})
    EXPECT_FALSE(Item(id)->isEnabled()) << id;
  EXPECT_TRUE(Item(kCompLoadPicture)->isEnabled());
  // Reset gives no size below 1, so a 0 here means that there is no sprite to show.
  EXPECT_EQ(Edit(kCompWidth)->text(), "0");
  Click(kCompLoadPicture);
  EXPECT_EQ(sides, std::vector<int>{kCompLoadPicture});
}

TEST_F(CompositionToolsWindowTest, SizeFieldsApplyAndUndo) {
  CSprite* sprite = MakeSprite(2, 2, 100, 50, {9, 9, 9});
  OpenComposition({sprite});
  active = &document;
  document.ClickSprite(0, 3, 3);
  window->UpdateControls();
  ASSERT_TRUE(Item(kCompWidth)->isEnabled());
  EXPECT_EQ(Edit(kCompWidth)->text(), "100");
  EXPECT_EQ(Edit(kCompHeight)->text(), "50");
  // With the box checked, the width typed below pulls the height along: 200 x 50 / 100 = 100.
  // Apply stays off until a size is typed.
  dynamic_cast<CVyxCheckBox*>(Item(kCompKeepAspect))->SetCheck(1);
  EXPECT_FALSE(Item(kCompSizeApply)->isEnabled());

  Type(kCompWidth, "200");
  EXPECT_EQ(Edit(kCompHeight)->text(), "100");
  EXPECT_EQ(Edit(kCompPercentWidth)->text(), "200");
  EXPECT_EQ(Edit(kCompPercentHeight)->text(), "200");
  ASSERT_TRUE(Item(kCompSizeApply)->isEnabled());
  Click(kCompSizeApply);
  EXPECT_EQ(sprite->GetWidth(), 200);
  EXPECT_EQ(sprite->GetHeight(), 100);
  // Applying makes 200 x 100 the new base size, so the same width that was 200 percent now reads
  // as 100.
  EXPECT_EQ(Edit(kCompPercentWidth)->text(), "100");
  EXPECT_FALSE(Item(kCompSizeApply)->isEnabled());

  // Clicking "Keep aspect ratio" drops the typed sizes and stores the choice.
  Type(kCompWidth, "7");
  // The box was checked, so this click clears it. The 7 was never applied, and the field goes back
  // to the sprite's real width.
  Click(kCompKeepAspect);
  EXPECT_EQ(Edit(kCompWidth)->text(), "200");
  EXPECT_FALSE(Item(kCompSizeApply)->isEnabled());
  // The default passed is 1, so a setting that was not stored would fail the check.
  EXPECT_EQ(ReadSettingInt(kCompositionToolsSection, "KeepAspectRatio", 1), 0);

  Click(kCompHFlip);
  Click(kCompRotateRight);
  // The turn swaps the sides, 200 x 100 to 100 x 200, and the field follows without a call to
  // UpdateControls from the test.
  EXPECT_EQ(sprite->GetWidth(), 100);
  EXPECT_EQ(Edit(kCompWidth)->text(), "100");
  // The flip of a sprite of one colour changed nothing and left no step: two steps undo.
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  // The first undo takes back the turn and the second the resize; a step left by the flip would
  // still keep Undo available here.
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdEditUndo));
  // Read through the document, so the check holds even if undo put another object in the sprite's
  // place.
  EXPECT_EQ(document.GetComposition()->GetSprite(0)->GetWidth(), 100);
  EXPECT_EQ(document.GetComposition()->GetSprite(0)->GetHeight(), 50);
}

TEST_F(CompositionToolsWindowTest, EveryNumberFieldShowsTheHeldNumberOfWhatReachesIt) {
  OpenComposition({MakeSprite(2, 2, 100, 50, {9, 9, 9})});
  active = &document;
  // The size and angle fields need a current sprite that is not a group, so one is selected before
  // the numbers are tested.
  document.ClickSprite(0, 3, 3);
  window->UpdateControls();
  vyx_test::ExpectNumbersHeld(*window, "Composition tools");
}

TEST_F(CompositionToolsWindowTest, ToolButtonsLatchAndAlignmentMovesTheSprite) {
  CSprite* sprite = MakeSprite(0, 0, 10, 10, {9, 9, 9});
  OpenComposition({sprite});
  active = &document;
  document.ClickSprite(0, 1, 1);
  window->UpdateControls();
  Click(kCompToolSelect);
  EXPECT_EQ(ToolId, kToolSelectRectangle);
  EXPECT_EQ(dynamic_cast<COvXButton*>(Item(kCompToolSelect))->GetCheck(), 1);
  EXPECT_EQ(dynamic_cast<COvXButton*>(Item(kCompToolNormal))->GetCheck(), 0);
  dynamic_cast<CVyxCheckBox*>(Item(kCompRelativeToScreen))->SetCheck(1);
  Click(kCompAlignButtons[8]);  // lower-right of the picture
  // In the 40 x 30 picture the 10 x 10 sprite lands at 40 - 10 = 30 and 30 - 10 = 20; right and
  // bottom are the excluded ends.
  EXPECT_EQ(sprite->GetBounds(), (SpriteRect{30, 20, 40, 30}));
  // The current tool is global state, so it is set back to Normal for the tests that follow.
  SetCurrentTool(kToolNormal, 0);
}

}  // namespace
