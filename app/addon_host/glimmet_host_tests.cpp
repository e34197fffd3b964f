// The screen capture module called as the host calls it: one generator command whose window, closed,
// creates nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "include/module_header.h"
#include "modules/glimmet/capture_dlg.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace {

// The click that closes the window is queued before the command runs, and the result must then
// hold no picture and count as cancelled.
TEST(GlimmetThroughHost, TheCaptureCommandClosedCreatesNothing) {
  TestApplication();
  testsupport::TempSettingsStore store;
  WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
  AppliedOptions().KeepPluginsInMem = 0;
  ASSERT_EQ(AddModuleRecord(ORVEX_BINARY_DIR "/product/programs/glimmet.ovp", ""), 1);
  // The record just added stands last in the list, so back() finds it.
  ModuleRecord* record = ModuleList().back().get();
  EXPECT_EQ(record->Name(), "Brelix Glimmet");
  ASSERT_EQ(record->commands.size(), 1u);
  CModuleCommand& capture = *record->commands[0];
  EXPECT_EQ(capture.Kind(), static_cast<uint32_t>(kCommandGenerator));
  EXPECT_EQ(ModuleFilterText(capture), "");
  // RunGeneratorCommand does not return while its modal window is open, so the click is queued
  // first and runs once the window's own event loop turns.
  QTimer::singleShot(0, [] {
    if (QWidget* window = QApplication::activeModalWidget())
      QTest::mouseClick(FindControl(window, kCaptureClose), Qt::LeftButton);
  });
  const ModulePictureResult made = RunGeneratorCommand(capture);
  EXPECT_EQ(made.picture, nullptr);
  EXPECT_TRUE(made.cancelled);
  // The module list is shared by the whole process, so it is emptied for the next test.
  FreeModuleList();
}

}  // namespace
