/*
 * Builds a window from a table holding a row for each kind of control and checks it in two steps.
 * The first test checks that rows become controls of the expected types, which of them the window
 * frames, and where a radio group ends. The second gives the controls values, renders the window
 * and reads pixels back from the gauge. Both tests build their own window from the same constant
 * template, so neither sees state left by the other.
 */
#include "vyx/dialog_template.h"

#include <QSlider>

#include <cmath>

#include "vyx/check_box.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/gauge.h"
#include "vyx/graph.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/scroll_bar.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/control_fixture.h"

namespace dialog_template_tests {

namespace {

using namespace vyx_test;

// Ids run upward from 800 in this order, so kTool is 801 and kOk 802. The framed list expected
// below is written in the same order and compared after sorting, so moving a name here means
// moving it there too.
enum {
  kZoom = 800, kTool, kOk, kGroup, kKeep, kPreview, kSmall, kLarge, kWidthLabel, kWidth, kWidthSpin, kLine, kLevelLabel,
  kLevelEdit, kLevel, kScroll, kSlider, kProgress, kGraph, kColours, kDocuments, kWell, kNoWell, kMap, kCaption,
};

// One of each control, as a dialog would lay them out.
const DialogControl kEveryControl[] = {
    {kGroup, ControlKind::kGroupBox, "Options", 24, 6, 120, 76},
    {kKeep, ControlKind::kCheckBox, "Keep ratio", 32, 18, 70, 10},
    {kPreview, ControlKind::kCheckBox, "Preview", 32, 30, 70, 10, kStyleDisabled},
    {kSmall, ControlKind::kRadio, "Small", 32, 44, 50, 10, kStyleGroup},
    {kLarge, ControlKind::kRadio, "Large", 84, 44, 50, 10},
    {kWidthLabel, ControlKind::kText, "Width:", 32, 62, 30, 10, kStyleRight},
    {kWidth, ControlKind::kEdit, "64", 66, 60, 40, 13, kStyleGroup},
    {kWidthSpin, ControlKind::kSpin, "", 106, 60, 12, 13},
    {kLine, ControlKind::kLine, "", 24, 88, 120, 4},
    {kLevelLabel, ControlKind::kText, "Level", 24, 98, 30, 10},
    {kLevelEdit, ControlKind::kEdit, "60", 56, 96, 24, 13},
    {kLevel, ControlKind::kGauge, "", 84, 96, 60, 13},
    {kScroll, ControlKind::kScrollBar, "", 24, 116, 120, 11},
    {kSlider, ControlKind::kSlider, "", 24, 130, 120, 14},
    {kProgress, ControlKind::kProgress, "", 24, 150, 120, 12},
    {kGraph, ControlKind::kGraph, "", 156, 6, 130, 64},
    {kColours, ControlKind::kCombo, "", 156, 76, 62, 80},
    {kDocuments, ControlKind::kDocumentCombo, "", 224, 76, 62, 80},
    {kWell, ControlKind::kColorWell, "", 156, 96, 30, 14},
    {kNoWell, ControlKind::kColorWell, "", 192, 96, 30, 14},
    {kMap, ControlKind::kColorMap, "", 156, 116, 130, 32},
    {kZoom, ControlKind::kSysButton, "Zoom", 156, 152, 18, 16},
    {kTool, ControlKind::kBitmapButton, "", 180, 152, 18, 16},
    {kOk, ControlKind::kButton, "OK", 236, 152, 50, 15},
    {kCaption, ControlKind::kCaptionButton, "X", 0, 0, 8, 8},
};
// The rows fit inside the 296 by 174 given here: the graph, the colour map and the OK button all
// end at 286 across (156 + 130 and 236 + 50), and OK ends lowest, at 167 (152 + 15).
const DialogTemplate kEveryControlDialog{"Orvex Ky - Controls", 296, 174, 0, "Ms Sans Serif", 8, kEveryControl};

using BuilderTest = ControlFixture;

TEST_F(BuilderTest, EveryKindOfRowMakesItsVyxControl) {
  CRecordingWindow window(&kEveryControlDialog);
  window.show();
  // The row's text is expected as the tool tip, so this line checks more than the control's type.
  EXPECT_EQ(Control<CVyxSysButton>(window, kZoom)->toolTip(), "Zoom");
  EXPECT_NE(Control<COvXButton>(window, kTool), nullptr);
  EXPECT_NE(Control<CVyxButton>(window, kOk), nullptr);
  EXPECT_NE(Control<CVyxGroupBox>(window, kGroup), nullptr);
  EXPECT_NE(Control<CVyxCheckBox>(window, kKeep), nullptr);
  EXPECT_NE(Control<CVyxRadio>(window, kSmall), nullptr);
  EXPECT_NE(Control<CVyxText>(window, kWidthLabel), nullptr);
  EXPECT_NE(Control<CVyxEdit>(window, kWidth), nullptr);
  EXPECT_NE(Control<CVyxSpinButton>(window, kWidthSpin), nullptr);
  EXPECT_NE(Control<CVyxLine>(window, kLine), nullptr);
  EXPECT_NE(Control<CVyxGauge>(window, kLevel), nullptr);
  EXPECT_NE(Control<CVyxScroll>(window, kScroll), nullptr);
  EXPECT_NE(Control<CVyxSliderCtrl>(window, kSlider), nullptr);
  EXPECT_NE(Control<CVyxProgress>(window, kProgress), nullptr);
  EXPECT_NE(Control<CVyxGraph>(window, kGraph), nullptr);
  EXPECT_NE(Control<CVyxComboBox>(window, kColours), nullptr);
  EXPECT_NE(Control<CDocumentCombo>(window, kDocuments), nullptr);
  EXPECT_NE(Control<CColorWell>(window, kWell), nullptr);
  EXPECT_NE(Control<CColorMapCtrl>(window, kMap), nullptr);

  // The window frames buttons, edits, spins, gauges, scroll bars, sliders and progress bars.
  std::vector<int> framed;
  for (const FramedControl& f : window.FramedControls()) framed.push_back(ControlId(f.control));
  // Sorting by id makes the comparison independent of the order in which the window lists its
  // frames.
  std::sort(framed.begin(), framed.end());
  // The bitmap button kTool, the caption button and the two combos are expected to stay unframed,
  // so they are absent here.
  EXPECT_EQ(framed, (std::vector<int>{kZoom, kOk, kWidth, kWidthSpin, kLevelEdit, kLevel, kScroll, kSlider, kProgress}));
  // The radios' group runs up to the edit, which starts the next one.
  EXPECT_EQ(DialogGroupOf(window.GetDlgItem(kLarge)),
            (std::vector<QWidget*>{window.GetDlgItem(kSmall), window.GetDlgItem(kLarge), window.GetDlgItem(kWidthLabel)}));
}

// Values are set only once the window is exposed, and the picture is taken after all of them. The
// gauge's pixels are the only part of the picture that is asserted.
TEST_F(BuilderTest, TheControlsDialogShowsEveryControl) {
  CRecordingWindow window(&kEveryControlDialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Control<CVyxCheckBox>(window, kKeep)->SetCheck(1);
  // This row has kStyleDisabled, so the picture holds a checked box in both the enabled and the
  // disabled state.
  Control<CVyxCheckBox>(window, kPreview)->SetCheck(1);
  Control<CVyxRadio>(window, kLarge)->SetCheck(1, 1);
  auto* spin = Control<CVyxSpinButton>(window, kWidthSpin);
  spin->SetBuddy(Control<CVyxEdit>(window, kWidth));
  spin->SetRange(1, 256);
  auto* gauge = Control<CVyxGauge>(window, kLevel);
  gauge->startColor = {255, 96, 0};
  gauge->endColor = {0, 64, 255};
  // No position is set on the gauge itself; its value comes from the linked edit, whose row starts
  // with the text 60.
  gauge->LinkEdit(Control<CVyxEdit>(window, kLevelEdit));
  Control<CVyxScroll>(window, kScroll)->setValue(30);
  Control<CVyxSliderCtrl>(window, kSlider)->setValue(70);
  auto* progress = Control<CVyxProgress>(window, kProgress);
  progress->SetRange(0, 100);
  progress->SetPos(65);
  auto* graph = Control<CVyxGraph>(window, kGraph);
  const int red = graph->AddSeries(64, Qt::red, 1);
  const int blue = graph->AddSeries(64, Qt::blue, 1);
  for (int i = 0; i < 64; ++i) {
    // A wave around 50 that stays between 10 and 90: i = 0 gives 50, and i = 9 gives 89 once the
    // fraction is cut off. The blue series is a straight ramp from 0 to 63.
    graph->SetValue(red, i, static_cast<int>(50 + 40 * std::sin(i / 6.0)), false);
    graph->SetValue(blue, i, i, false);
  }
  auto* colours = Control<CVyxComboBox>(window, kColours);
  colours->SetDrawMode(CVyxComboBox::kDrawColor);
  colours->AddString("", 0x2080E0);
  colours->AddString("", 0x00FFFF);
  colours->setCurrentIndex(0);
  Control<CDocumentCombo>(window, kDocuments)->FillDocuments();
  Control<CColorWell>(window, kWell)->SetColorRGB(0x3070C0);
  Control<CColorWell>(window, kNoWell)->SetNoColor(1);
  Control<CVyxSysButton>(window, kZoom)->SetThemeKey(2060);
  Control<COvXButton>(window, kTool)->SetThemeImages(2060, true);
  Control<COvXButton>(window, kTool)->SetCheck(1);

  const QImage look = window.grab().toImage();
  // The gauge shows the edit's 60 in a colour between its two ends.
  const QRect level = gauge->geometry();
  // Both samples lie four pixels in from an end, at mid height. At 60 the coloured part covers the
  // left sample but stops short of the right one, which must still be black.
  EXPECT_NE(QColor(look.pixel(level.left() + 4, level.center().y())), QColor(Qt::black));
  EXPECT_EQ(QColor(look.pixel(level.right() - 4, level.center().y())), QColor(Qt::black));
  // Setting this variable to a file path saves the picture for viewing; the outcome of the test
  // does not depend on it.
  const QByteArray path = qgetenv("ORVEX_SAVE_CONTROLS");
  if (!path.isEmpty()) look.save(QString::fromLocal8Bit(path));
}

}  // namespace

}  // namespace dialog_template_tests
