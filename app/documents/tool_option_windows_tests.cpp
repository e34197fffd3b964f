// The tool option windows in the program: built with the main frame's tool windows, shown and hidden by
// their commands, and the fill preview following the colour pair.
#include "app/documents/tool_option_windows.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "app/shell/commands.h"
#include "app/shell/program_resources.h"
#include "app/documents/testdata/program_fixture.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "dialogs/brush_options_dlg.h"
#include "dialogs/filling_dlg.h"
#include "dialogs/tool_window_ports.h"
#include "docview/child_frame.h"
#include "docview/picture_canvas.h"
#include "docview/picture_form.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/fill_engine.h"
#include "engine/tool_state.h"
#include "picture/settings.h"
#include "vyx/dir_tree.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"

namespace {

constexpr ToolWindowId kOptionWindows[] = {ToolWindowId::kBrush, ToolWindowId::kGrill,     ToolWindowId::kInfo,
                                           ToolWindowId::kFill,  ToolWindowId::kTolerance, ToolWindowId::kShape};

TEST(ToolOptionWindows, AreBuiltWithTheFrameAndTheFillPreviewFollowsTheColours) {
  TestApplication();
  testsupport::TempSettingsStore store;
  InstallToolOptionWindows();
  {
    QWidget frame;
    CreateToolWindows(&frame);
    for (ToolWindowId id : kOptionWindows) {
      ASSERT_NE(GetToolWindow(id), nullptr) << static_cast<int>(id);
      EXPECT_FALSE(IsToolWindowVisible(id));
    }
    ToggleToolWindow(ToolWindowId::kFill);
    ASSERT_TRUE(IsToolWindowVisible(ToolWindowId::kFill));
    auto* fill = dynamic_cast<CFillingDlg*>(GetToolWindow(ToolWindowId::kFill));
    SetForegroundColor({0, 30, 200}, true);
    const uint8_t* pixel = fill->Preview().GetRow(0);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 30);
    EXPECT_EQ(pixel[2], 200);
    ToggleToolWindow(ToolWindowId::kFill);
    EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kFill));
    ForgetToolWindows();
  }
  for (ToolWindowId id : kOptionWindows) RegisterToolWindowBuilder(id, {});
  ToolPorts() = {};
  TheFillState = FillState{};
}

class BrushKeysInProgram : public ProgramFixture {
 protected:
  void SetUp() override {
    InstallToolOptionWindows();
    SetProgramTgaLoader(LoadProgramTga);
    StartWithPhoto("photo.bmp", "-size 60x40 xc:'#1e140a' -depth 8", "BMP3:", {"%photo"});
    ASSERT_EQ(PictureFrames().size(), 1u);
    SetCurrentTool(kToolFreehand, 0);
  }
  void TearDown() override {
    if (IsToolWindowVisible(ToolWindowId::kBrush)) ToggleToolWindow(ToolWindowId::kBrush);
    SetCurrentTool(kToolNormal, 0);
    ProgramFixture::TearDown();
    for (ToolWindowId id : kOptionWindows) RegisterToolWindowBuilder(id, {});
    for (int id : {kCmdGrowBrush, kCmdShrinkBrush}) UnregisterCommand(id);
    ToolPorts() = {};
    SetProgramTgaLoader(nullptr);
  }
  CPictureCanvas* Canvas() const { return PictureFrames().at(0)->Form()->Canvas(); }
  static int Number(const CVyxWindow& window, int id) {
    auto* edit = qobject_cast<QLineEdit*>(window.GetDlgItem(id));
    return edit != nullptr ? edit->text().toInt() : -1;
  }
  // The key pressed over the picture, as the user does: the main window's accelerator runs its command.
  void PressOverPicture(Qt::Key key) {
    QWidget* window = Canvas()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    Canvas()->setFocus();
    QTest::keyClick(Canvas(), key);
  }
};

// "+" and "-" over a picture grow and shrink the brush from the start of the program, before Brush Options
// was ever shown; the window then shows the size the keys left.
TEST_F(BrushKeysInProgram, GrowAndShrinkWorkBeforeBrushOptionsIsFirstShown) {
  auto* window = dynamic_cast<CBrushOptionsDlg*>(GetToolWindow(ToolWindowId::kBrush));
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(IsToolWindowVisible(ToolWindowId::kBrush)) << "Brush Options was never opened";
  const int width = GetCurrentPaintBrush().GetWidth(), height = GetCurrentPaintBrush().GetHeight();
  PressOverPicture(Qt::Key_Plus);
  PressOverPicture(Qt::Key_Plus);
  PressOverPicture(Qt::Key_Minus);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), width + 1);
  EXPECT_EQ(GetCurrentPaintBrush().GetHeight(), height + 1);
  EXPECT_EQ(ReadSettingInt(kBrushOptionsSection, "Width", 0), width + 1) << "the current brush was told (50)";

  RunCommand(kCmdBrushOptions);
  ASSERT_TRUE(IsToolWindowVisible(ToolWindowId::kBrush));
  EXPECT_EQ(Number(*window, kBrushWidth), width + 1);
  EXPECT_EQ(Number(*window, kBrushHeight), height + 1);
  // The libraries in the tree have their picture.
  auto* tree = dynamic_cast<CVyxDirTree*>(window->GetDlgItem(kBrushTree));
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->topLevelItemCount(), 0);
  for (int i = 0; i < tree->topLevelItemCount(); ++i) EXPECT_FALSE(tree->topLevelItem(i)->icon(0).isNull()) << i;
  // With the window shown the keys go through its edits.
  PressOverPicture(Qt::Key_Minus);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), width);
  EXPECT_EQ(Number(*window, kBrushWidth), width);
}

}  // namespace
