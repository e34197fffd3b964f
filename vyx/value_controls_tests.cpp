/*
 * Drives the spin button, gauge and scroll bar with mouse and key input or direct calls, and
 * checks the numbers, colours and cursors that result. The spin button and the gauge each share
 * their number with a linked edit, so those tests change one side and read the other. The colour
 * test uses a gauge outside the dialog, whose fixed size lets pixels be worked out.
 */
#include "vyx/gauge.h"
#include "vyx/scroll_bar.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

enum { kSizeEdit = 600, kSizeSpin, kLevelEdit, kLevel, kBar };
// The starting texts count: the spin test's first up step goes from this 5 to 6.
const DialogControl kValueControls[] = {
    {kSizeEdit, ControlKind::kEdit, "5", 10, 10, 40, 12},
    {kSizeSpin, ControlKind::kSpin, "", 50, 10, 10, 12},
    {kLevelEdit, ControlKind::kEdit, "0", 10, 30, 30, 12},
    {kLevel, ControlKind::kGauge, "", 44, 30, 80, 12},
    {kBar, ControlKind::kScrollBar, "", 10, 50, 100, 10},
};
const DialogTemplate kValueDialog{"Values", 140, 70, 0, "Ms Sans Serif", 8, kValueControls};

using ValueTest = ControlFixture;

TEST_F(ValueTest, TheSpinStepsItsEditWithinTheRangeAndTellsTheWindow) {
  CRecordingWindow window(&kValueDialog);
  window.show();
  auto* edit = Control<CVyxEdit>(window, kSizeEdit);
  auto* spin = Control<CVyxSpinButton>(window, kSizeSpin);
  spin->SetBuddy(edit);
  spin->SetRange(1, 7);
  const QPoint up(spin->width() / 2, 1);
  const QPoint down(spin->width() / 2, spin->height() - 2);
  Press(spin, up);
  EXPECT_EQ(spin->HeldArrow(), 1);
  Release(spin, up);
  EXPECT_EQ(edit->text(), "6");
  EXPECT_EQ(window.changes, std::vector<QWidget*>{spin});
  // From 6 the first step reaches 7 and the other two change nothing, so the window hears of one
  // more change, two in all.
  for (int i = 0; i < 3; ++i) spin->Step(1);
  EXPECT_EQ(edit->text(), "7");  // stops at the upper end
  EXPECT_EQ(window.changes.size(), 2u);

  // A typed number is where the next step starts; one out of range is pulled in first.
  edit->setText("3");
  Press(spin, down);
  Release(spin, down);
  EXPECT_EQ(edit->text(), "2");
  edit->setText("40");
  EXPECT_EQ(spin->GetPos(), 7);
  spin->Step(-1);
  EXPECT_EQ(edit->text(), "6");

  // A reversed range: the up arrow goes toward the upper end, downward.
  spin->SetRange(10, 0);
  spin->SetPos(5);
  spin->Step(1);
  EXPECT_EQ(spin->GetPos(), 4);
}

TEST_F(ValueTest, TheGaugeSplitsAndColoursByItsValue) {
  CVyxGauge gauge;
  gauge.resize(106, 20);  // inner rectangle 102 pixels wide
  gauge.value = 50;
  // Half of the 102 inner pixels is 51, counted from the left edge at 2, so the split falls at
  // column 53.
  EXPECT_EQ(gauge.SplitOf(WinRect{2, 2, 104, 18}), 2 + 51);
  gauge.startColor = {0, 0, 0};
  gauge.endColor = {200, 100, 50};
  gauge.UpdateColor();
  EXPECT_EQ(gauge.CurrentColor(), (std::array<uint8_t, 3>{100, 50, 25}));
  const QImage look = gauge.grab().toImage();
  // The colour arrays run blue, green, red, so {100, 50, 25} appears as red 25, green 50, blue
  // 100. Column 52 is the last coloured one.
  EXPECT_EQ(look.pixel(52, 10), qRgb(25, 50, 100));
  EXPECT_EQ(look.pixel(53, 10), qRgb(0, 0, 0));
  EXPECT_EQ(look.pixel(1, 1), qRgb(0, 0, 0));
  // The zones come from the paint: the hand over the parts, the split cursor at the split.
  EXPECT_EQ(gauge.CursorAt(QPoint(20, 10)), kPointingHandCursor);
  EXPECT_EQ(gauge.CursorAt(QPoint(53, 10)), 0);
  EXPECT_EQ(gauge.CursorAt(QPoint(90, 10)), kPointingHandCursor);
  // Row 0 lies on the frame, above the inner rectangle, and belongs to no zone.
  EXPECT_EQ(gauge.CursorAt(QPoint(20, 0)), -1);

  // An empty range draws nothing coloured and keeps the start colour.
  gauge.SetRange(5, 5, true);
  EXPECT_EQ(gauge.CurrentColor(), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(gauge.grab().toImage().pixel(10, 10), qRgb(0, 0, 0));
}

TEST_F(ValueTest, TheGaugeFollowsItsEditAndCorrectsNumbersOutOfRange) {
  CRecordingWindow window(&kValueDialog);
  window.show();
  auto* edit = Control<CVyxEdit>(window, kLevelEdit);
  auto* gauge = Control<CVyxGauge>(window, kLevel);
  gauge->SetRange(0, 100, false);
  gauge->LinkEdit(edit);
  // Clearing the template's 0 first leaves just the typed digits in the edit.
  edit->setText("");
  QTest::keyClicks(edit, "42");
  EXPECT_EQ(gauge->value, 42);
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "0");  // 420
  // 420 is above the maximum, so the gauge and the text in its edit both become 100.
  EXPECT_EQ(gauge->value, 100);
  EXPECT_EQ(edit->text(), "100");
  edit->setText("-7");
  EXPECT_EQ(gauge->value, 0);
  EXPECT_EQ(edit->text(), "0");

  // The mouse writes into the edit; a click on the left frame gives the minimum.
  const int y = gauge->height() / 2;
  Press(gauge, QPoint(gauge->width() * 3 / 4, y));
  EXPECT_EQ(gauge->value, 75);
  EXPECT_EQ(edit->text(), "75");
  Drag(gauge, QPoint(gauge->width() * 2, y));
  Release(gauge, QPoint(gauge->width() * 2, y));
  EXPECT_EQ(edit->text(), "100");
  Press(gauge, QPoint(0, y));
  Release(gauge, QPoint(0, y));
  EXPECT_EQ(gauge->value, 0);
}

TEST_F(ValueTest, TheScrollBarShowsTheHandOverItsArrowsAndHandsOverItsTrack) {
  CRecordingWindow window(&kValueDialog);
  window.show();
  auto* bar = Control<CVyxScroll>(window, kBar);
  const int y = bar->height() / 2;
  // The message matters over the track, where a button press turns the open hand into the closed
  // one; an arrow shows the pointing hand for a move and for a press.
  EXPECT_EQ(bar->CursorAt(QPoint(1, y), kMouseMoveMessage), kPointingHandCursor);
  EXPECT_EQ(bar->CursorAt(QPoint(bar->width() - 2, y), kButtonDownMessage), kPointingHandCursor);
  EXPECT_EQ(bar->CursorAt(QPoint(bar->width() / 2, y), kMouseMoveMessage), kOpenHandCursor);
  EXPECT_EQ(bar->CursorAt(QPoint(bar->width() / 2, y), kButtonDownMessage), kClosedHandCursor);
}

}  // namespace
