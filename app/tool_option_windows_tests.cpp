// The tool option windows in the program: built with the main frame's tool windows, shown and hidden by
// their commands, and the fill preview following the colour pair.
#include "app/tool_option_windows.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "app/tool_windows.h"
#include "app/ui_state.h"
#include "dialogs/filling_dlg.h"
#include "dialogs/tool_window_ports.h"
#include "engine/fill_engine.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/vyx_window.h"

namespace {

// The windows whose builders the test installs and, at its end, replaces with empty ones.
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
      // An assertion rather than an expectation, because the steps below use these windows.
      ASSERT_NE(GetToolWindow(id), nullptr) << static_cast<int>(id);
      EXPECT_FALSE(IsToolWindowVisible(id));
    }
    ToggleToolWindow(ToolWindowId::kFill);
    ASSERT_TRUE(IsToolWindowVisible(ToolWindowId::kFill));
    auto* fill = dynamic_cast<CFillingDlg*>(GetToolWindow(ToolWindowId::kFill));
    // The colour changes while the window is visible, so the preview has to follow without being
    // reopened.
    SetForegroundColor({0, 30, 200}, true);
    // The first pixel stands for the whole preview; its bytes are expected in the order the colour
    // was given: 0, 30, 200.
    const uint8_t* pixel = fill->Preview().GetRow(0);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 30);
    EXPECT_EQ(pixel[2], 200);
    ToggleToolWindow(ToolWindowId::kFill);
    EXPECT_FALSE(IsToolWindowVisible(ToolWindowId::kFill));
    // Runs while the frame the windows were created with still exists; the frame is destroyed at
    // the end of this block.
    ForgetToolWindows();
  }
  // Builders, ports and fill state outlive the test, so they are put back for whichever test runs
  // next in the process.
  for (ToolWindowId id : kOptionWindows) RegisterToolWindowBuilder(id, {});
  ToolPorts() = {};
  TheFillState = FillState{};
}

}  // namespace
