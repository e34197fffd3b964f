// The Tolerance, Info, Grid and Shape windows driven by their control ids, and their values reaching
// the tools.
#include <gtest/gtest.h>

#include "dialogs/grid_dlg.h"
#include "dialogs/info_dlg.h"
#include "dialogs/shape_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/tolerance_dlg.h"
#include "dialogs/tool_window_ports.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"

namespace {

// The windows under test write to global tool state, which outlives a single test, so this fixture
// puts it back after each one.
class OptionWindows : public dialogs_test::DialogFixture {
 protected:
  void TearDown() override {
    ToolPorts() = {};
    ToolId = kToolNormal;
    Tolerance = 0;
    GridWidth = GridHeight = 10;
    DialogFixture::TearDown();
  }
  static QString Label(const CVyxWindow& window, int id) { return vyx_test::Control<CVyxText>(window, id)->text(); }
};

// Greys 100 on the left half and 110 on the right: a flood fill from the left crosses over only when
// the tolerance reaches 10.
int FilledColumns() {
  CPicture picture;
  picture.Create(8, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t grey = x < 4 ? 100 : 110;
      const uint8_t bgr[3] = {grey, grey, grey};
      picture.SetPixel(x, y, bgr);
    }
  // The fill is solid black, and neither 100 nor 110 is zero, so a zero byte marks a filled pixel.
  TheFillState.fillType = kFillSolid;
  DisplayedColors.foreground[0] = DisplayedColors.foreground[1] = DisplayedColors.foreground[2] = 0;
  FillPicture(&picture, 0, 0, nullptr, 0, 0, 8, 2);
  int filled = 0;
  // Counts along the top row only, and the blue byte is enough because the picture holds nothing
  // but greys. The result is 4 when the fill stops at the step and 8 when it crosses.
  for (int x = 0; x < 8; ++x) filled += picture.GetRow(0)[3 * x] == 0;
  return filled;
}

TEST_F(OptionWindows, TypedToleranceIsHeldToAByteAndReachesTheFloodFill) {
  CToleranceDlg window(nullptr);
  window.show();
  SavePicture(window, "tolerance_window");
  // Covers a plain value, both ends of the clamp and text that is no number, which reads as 0. The
  // order matters: the last case leaves the tolerance at 9, one short of the grey step of 10 that
  // the fill checks next.
  const std::pair<const char*, int> cases[] = {{"42", 42}, {"300", 255}, {"-5", 0}, {"abc", 0}, {"9", 9}};
  for (auto [typed, expected] : cases) {
    Type(window, kToleranceEdit, typed);
    EXPECT_EQ(Tolerance, expected) << typed;
  }
  EXPECT_EQ(FilledColumns(), 4);
  Type(window, kToleranceEdit, "10");
  EXPECT_EQ(FilledColumns(), 8);
  // Showing the window again shows the value in force.
  window.hide();
  // Set behind the window's back, so 77 can reach the field only through the refresh on showing.
  Tolerance = 77;
  window.show();
  EXPECT_EQ(Number(window, kToleranceEdit), 77);
  Click(window, kToleranceX);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(OptionWindows, InfoWindowShowsThePointAndKeepsTheSizeOffThePicture) {
  CInfoDlg window(nullptr);
  window.show();
  EXPECT_EQ(Label(window, kInfoX), "---");
  // The strings run x, y, width, height, zoom, red, green, blue, hue, saturation, value. The zoom
  // arrives as a factor and is shown as a ratio, 0.5 becoming 1:2.
  window.ShowReadout({"12", "7", "640", "480", "0.5", "128", "128", "128", "0", "0", "50"});
  EXPECT_EQ(Label(window, kInfoX), "12");
  EXPECT_EQ(Label(window, kInfoY), "7");
  EXPECT_EQ(Label(window, kInfoZoom), "1:2");
  EXPECT_EQ(Label(window, kInfoRed), "128");
  EXPECT_EQ(Label(window, kInfoHue), "0");
  EXPECT_EQ(Label(window, kInfoHeight), "480");
  EXPECT_EQ(Label(window, kInfoValue), "50");
  SavePicture(window, "info_window");
  // Off the picture, the point and its colour turn to dashes, while the size and zoom stay because
  // they belong to the picture and not to the point.
  window.ShowOutside();
  for (int id : {kInfoX, kInfoY, kInfoRed, kInfoGreen, kInfoBlue, kInfoHue, kInfoSaturation, kInfoValue})
    EXPECT_EQ(Label(window, id), "---") << id;
  EXPECT_EQ(Label(window, kInfoWidth), "640");
  EXPECT_EQ(Label(window, kInfoHeight), "480");
  EXPECT_EQ(Label(window, kInfoZoom), "1:2");
  // Hidden, it shows nothing new.
  window.hide();
  window.ShowReadout({"1", "2", "3", "4", "2", "5", "6", "7", "8", "9", "10"});
  EXPECT_EQ(Label(window, kInfoX), "---");
}

TEST_F(OptionWindows, GridStepsReachTheToolsAndNeverFallBelowOne) {
  // Set before the window exists, to show that opening it already raises a step of 0 to 1, in the
  // global as well as in the field.
  GridWidth = 0;
  GridHeight = 12;
  CGridDlg window(nullptr);
  window.show();
  SavePicture(window, "grid_window");
  EXPECT_EQ(GridWidth, 1);
  EXPECT_EQ(Number(window, kGridWidth), 1);
  EXPECT_EQ(Number(window, kGridHeight), 12);
  Type(window, kGridWidth, "25");
  EXPECT_EQ(GridWidth, 25);
  Type(window, kGridWidth, "0");
  EXPECT_EQ(GridWidth, 1);
  // Only the global is held to 1; the field keeps the typed 0, so the text is not rewritten during
  // typing.
  EXPECT_EQ(Edit(window, kGridWidth)->text(), "0");
  Type(window, kGridHeight, "7");
  EXPECT_EQ(GridHeight, 7);
}

TEST_F(OptionWindows, ShapeKindSwitchesTheCurrentShapeToolAndIsStored) {
  // An outlined or filled choice swaps the current tool for its counterpart of the same shape, so
  // the test needs a shape tool to start from.
  ToolId = kToolFilledRectangle;
  CShapeDlg window(nullptr);
  window.show();
  SavePicture(window, "shape_window");
  auto* combo = vyx_test::Control<CVyxComboBox>(window, kShapeCombo);
  // A fresh profile opens on "Filled".
  EXPECT_EQ(combo->GetCurValue(), kShapeFilled);
  EXPECT_EQ(ShapeKind, kShapeFilled);
  // QComboBox emits activated only for a user's choice, not for a selection made in code, so the
  // helper emits it by hand after selecting.
  const auto choose = [&](int value) {
    combo->SelectValue(value);
    emit combo->activated(combo->currentIndex());
  };
  choose(kShapeOutlined);
  EXPECT_EQ(ToolId, kToolRectangle);
  EXPECT_EQ(ReadSettingInt(kShapeSection, kShapeTypeValue, -1), kShapeOutlined);
  // A second shape, switched in the opposite direction, shows that the swap follows the current
  // tool and does not always end at a rectangle.
  ToolId = kToolPolygon;
  choose(kShapeFilled);
  EXPECT_EQ(ToolId, kToolFilledPolygon);
  // With a tool that draws no shape only the kind changes.
  ToolId = kToolFreehand;
  choose(kShapeOutlined);
  EXPECT_EQ(ToolId, kToolFreehand);
  EXPECT_EQ(ShapeKind, kShapeOutlined);
  // The choice before this one was filled, so finding outlined here proves that the kind is stored
  // even when the tool stays as it was.
  EXPECT_EQ(ReadSettingInt(kShapeSection, kShapeTypeValue, -1), kShapeOutlined);
}

}  // namespace
