/*
 * Drives check boxes and radios inside a real dialog window with simulated mouse events, then
 * compares their states, the commands the window recorded and a few painted pixels. Each test
 * builds its own window from the one shared template, so no state carries over.
 */
#include "vyx/check_box.h"

#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

enum { kCheck = 300, kSmall, kMedium, kLarge, kGrey, kColour, kDisabledCheck };
// Small and Grey carry kStyleGroup. The tests expect Small, Medium and Large to act as one group
// and Grey to stand apart from it.
const DialogControl kChoiceControls[] = {
    {kCheck, ControlKind::kCheckBox, "Keep ratio", 10, 10, 80, 12},
    {kSmall, ControlKind::kRadio, "Small", 10, 30, 60, 12, kStyleGroup},
    {kMedium, ControlKind::kRadio, "Medium", 10, 44, 60, 12},
    {kLarge, ControlKind::kRadio, "Large", 10, 58, 60, 12},
    {kGrey, ControlKind::kRadio, "Grey", 80, 30, 60, 12, kStyleGroup},
    {kColour, ControlKind::kRadio, "Colour", 80, 44, 60, 12},
    {kDisabledCheck, ControlKind::kCheckBox, "Off", 80, 10, 60, 12, kStyleDisabled},
};
const DialogTemplate kChoiceDialog{"Choices", 150, 80, 0, "Ms Sans Serif", 8, kChoiceControls};

using ChoiceTest = ControlFixture;

TEST_F(ChoiceTest, ACheckBoxFlipsOnReleaseInsideOnlyAndThreeTimesOnADoubleClick) {
  CRecordingWindow window(&kChoiceDialog);
  window.show();
  auto* box = Control<CVyxCheckBox>(window, kCheck);
  const QPoint inside(5, 5);
  // The button goes down inside but comes up 20 pixels left of the control, so there is neither a
  // flip nor a command.
  Press(box, inside);
  Drag(box, QPoint(-20, 5));
  Release(box, QPoint(-20, 5));
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_TRUE(window.commands.empty());

  Press(box, inside);
  Release(box, inside);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(window.commands, std::vector<int>{kCheck});

  // A double click: release of the first click, the double click, release of the second.
  Press(box, inside);
  // The box enters this sequence checked, so three flips take it through 0 and 1 back to 0.
  Release(box, inside);
  DoubleClick(box, inside);
  Release(box, inside);
  EXPECT_EQ(box->GetCheck(), 0);
}

TEST_F(ChoiceTest, ClickingARadioClearsTheOthersOfItsGroupOnly) {
  CRecordingWindow window(&kChoiceDialog);
  window.show();
  auto* small = Control<CVyxRadio>(window, kSmall);
  auto* medium = Control<CVyxRadio>(window, kMedium);
  auto* large = Control<CVyxRadio>(window, kLarge);
  auto* grey = Control<CVyxRadio>(window, kGrey);
  // Grey is checked first, so that checking Small afterwards would show any spill into the other
  // group.
  grey->SetCheck(1, 1);
  small->SetCheck(1, 1);
  EXPECT_EQ(medium->GetCheck(), 0);
  EXPECT_EQ(grey->GetCheck(), 1);  // another group

  Press(large, QPoint(5, 5));
  Release(large, QPoint(5, 5));
  EXPECT_EQ(large->GetCheck(), 1);
  EXPECT_EQ(small->GetCheck(), 0);
  EXPECT_EQ(medium->GetCheck(), 0);
  EXPECT_EQ(grey->GetCheck(), 1);
  EXPECT_EQ(window.commands, std::vector<int>{kLarge});

  // Clicking the checked radio again still notifies but changes nothing.
  Press(large, QPoint(5, 5));
  Release(large, QPoint(5, 5));
  EXPECT_EQ(large->GetCheck(), 1);
  EXPECT_EQ(window.commands.size(), 2u);

  // Setting the current state leaves the group alone, even with propagation.
  small->SetCheck(1, 0);
  large->SetCheck(1, 1);
  EXPECT_EQ(small->GetCheck(), 1);
}

TEST_F(ChoiceTest, ADisabledCheckBoxShowsAFaceColouredBoxAndACheckMarkInBlack) {
  CRecordingWindow window(&kChoiceDialog);
  window.show();
  auto* off = Control<CVyxCheckBox>(window, kDisabledCheck);
  auto* on = Control<CVyxCheckBox>(window, kCheck);
  on->SetCheck(1);
  const int t0 = off->height() / 2 - 4;
  const QImage disabled = off->grab().toImage();
  // Column 12, row t0 + 8 is the last pixel of the 9 x 9 box. The tick ends at column 11, so this
  // spot shows the fill whether checked or not.
  EXPECT_EQ(QColor(disabled.pixel(12, t0 + 8)), GetSysColor(SysColor::kButtonFace));
  const QImage checked = on->grab().toImage();
  EXPECT_EQ(QColor(checked.pixel(12, t0 + 8)), GetSysColor(SysColor::kWindow));
  EXPECT_EQ(QColor(checked.pixel(5, t0 + 3)), QColor(Qt::black));   // the first stroke
  EXPECT_EQ(QColor(checked.pixel(10, t0 + 2)), QColor(Qt::black));  // the sixth
  EXPECT_EQ(QColor(checked.pixel(3, t0 - 1)), QColor(Qt::black));   // the inner frame's upper-left
}

}  // namespace
