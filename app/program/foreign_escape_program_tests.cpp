// The real program on an X server of the test's own, opening a file while Escape is held down in another
// program's window: the key never reaches the program, so the load runs to its end.
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/single_instance.h"
#include "app/shell/orvexky_app.h"
#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "testsupport/child_cost.h"
#include "testsupport/foreign_x_window.h"
#include "testsupport/outside_tools.h"
#include "testsupport/own_x_server.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace foreign_escape_program_tests {

TEST(ForeignEscapeProgram, EscapeHeldInAnotherProgramsWindowStopsNoLoad) {
  TestApplication();
  testsupport::OwnXServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  testsupport::TempSettingsStore store;
  testsupport::TempFolder runtime;
  // A picture whose reader asks its progress a hundred times.
  const std::string picture = runtime.File("picture.bmp");
  CPicture pixels;
  ASSERT_EQ(pixels.Create(1000, 1000), 1);
  ASSERT_EQ(WriteBmpFile(picture, &pixels, nullptr), 1);

  testsupport::ForeignXWindow foreign(server.Display());
  const std::string xdotool = "env DISPLAY=" + testsupport::ShellQuote(server.Display()) + " xdotool ";
  ASSERT_EQ(testsupport::RunTool(xdotool + "windowfocus --sync " + std::to_string(foreign.Id())), 0);
  ASSERT_EQ(testsupport::RunTool(xdotool + "keydown Escape"), 0);
  EXPECT_TRUE(foreign.GotKeyPress()) << "the other program's window did not get the key";

  // The main frame says it is shown once the files of the command line have been opened.
  const testsupport::ChildCost run = testsupport::RunProgramUntil(
      {ORVEX_BINARY_DIR "/product/programs/orvexky", picture},
      {{"QT_QPA_PLATFORM", "xcb"},
       {"DISPLAY", server.Display()},
       {"ORVEXKY_CONFIG_DIR", store.Path().string()},
       {kInstanceFolderVariable, runtime.File("instance")},
       {kSayWhenShownVariable, "1"}},
      [](const std::string& output) { return output.find("main frame shown") != std::string::npos; }, 60);
  ASSERT_EQ(testsupport::RunTool(xdotool + "keyup Escape"), 0);
  ASSERT_NE(run.result, -1);
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), picture) << "the load was stopped";
}

}  // namespace foreign_escape_program_tests
