// The palette windows in the program: the Palette window built with the tool windows, its picks reaching
// the drawing-tool palette's colour control, and the Palette Editor run by its command on the current
// palette.
#include "app/documents/palette_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include "app/shell/commands.h"
#include "app/documents/drawing_tools.h"
#include "app/documents/tool_option_windows.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "dialogs/fg_bg_color_ctrl.h"
#include "dialogs/palette_dlg.h"
#include "dialogs/palette_editor_dlg.h"
#include "dialogs/tool_window_ports.h"
#include "docview/tool_palette_dlg.h"
#include "testsupport/temp_folder.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/testdata/control_fixture.h"
#include "vyx/testdata/qt_application.h"

namespace {

TEST(PaletteWindowsInTheProgram, PicksReachTheToolPaletteAndTheEditorRunsOnTheCurrentPalette) {
  TestApplication();
  testsupport::TempSettingsStore store;
  // The three installers register builders and commands, so they have to run before
  // `CreateToolWindows` builds the windows from them.
  InstallToolOptionWindows();
  InstallDrawingTools();
  InstallPaletteWindows();
  {
    // The tool windows are made with this widget as their parent. The inner scope destroys it
    // before the registrations are cleared at the end.
    QWidget frame;
    CreateToolWindows(&frame);
    auto* palette = dynamic_cast<CPaletteDlg*>(GetToolWindow(ToolWindowId::kPalette));
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(IsToolWindowVisible(ToolWindowId::kPalette)) << "shown by default";
    ShowToolWindow(ToolWindowId::kTool, true);
    CColorMapCtrl* picker = palette->Picker();
    const QPoint at(2, picker->height() / 2);
    vyx_test::SendMouse(picker, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    uint8_t bgr[3];
    // Asks the control for the colour at the pressed point instead of assuming one, so the test
    // does not depend on how the colours are laid out.
    ASSERT_EQ(picker->GetColorAt(&at, bgr), 1);
    EXPECT_EQ(UiState().foreground, (ColorBytes{bgr[0], bgr[1], bgr[2]}));
    auto* well = dynamic_cast<CFgBgColorCtrl*>(GetToolWindow(ToolWindowId::kTool)->GetDlgItem(kPaletteTrueColors));
    ASSERT_NE(well, nullptr);
    // The well keeps red in the low byte and blue in the high one: blue 1, green 2, red 3 would be
    // 0x010203.
    EXPECT_EQ(well->foreground, 0x010000u * bgr[0] + 0x100u * bgr[1] + bgr[2]);

    UiState().palette.SetSize(4);
    // Queued before the command runs; it fires inside the editor's own modal loop, while
    // `RunCommand` is still waiting.
    QTimer::singleShot(0, [] {
      auto* editor = dynamic_cast<CPaletteEditorDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      dynamic_cast<QLineEdit*>(editor->GetDlgItem(kEditorRed))->setText("200");
      dynamic_cast<QAbstractButton*>(editor->GetDlgItem(kEditorOk))->click();
    });
    EXPECT_TRUE(RunCommand(kCmdPaletteEditor));
    EXPECT_EQ(UiState().palette.GetEntries()[0], (PaletteEntry{0, 0, 200}));
    // Change Color Depth's custom palette: the entries after OK, nothing after Cancel.
    for (const int end : {kEditorOk, kEditorCancel}) {
      QTimer::singleShot(0, [end] {
        auto* editor = dynamic_cast<CPaletteEditorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        dynamic_cast<QLineEdit*>(editor->GetDlgItem(kEditorGreen))->setText("7");
        dynamic_cast<QAbstractButton*>(editor->GetDlgItem(end))->click();
      });
      const std::optional<std::vector<uint8_t>> entries = EditCurrentPaletteEntries();
      if (end == kEditorCancel) {
        EXPECT_FALSE(entries.has_value());
        continue;
      }
      ASSERT_TRUE(entries.has_value());
      EXPECT_EQ(*entries, (std::vector<uint8_t>{0, 7, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    // Drops the list of tool windows while `frame` still exists, so no pointer to a destroyed
    // window is left behind.
    ForgetToolWindows();
  }
  // Builders, command, ports and palette belong to the whole process, so they are put back to
  // empty for the tests that run after this one.
  for (int id = 0; id < kToolWindowCount; ++id) RegisterToolWindowBuilder(static_cast<ToolWindowId>(id), {});
  UnregisterCommand(kCmdPaletteEditor);
  ToolPorts() = {};
  UiState().palette = CColorTable{};
}

}  // namespace
