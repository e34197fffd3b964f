// The shared library as its callers see it: six entry points and nothing else, loaded on its own.
#include <set>
#include <sstream>
#include <thread>

#include "include/ovx_dialogs.h"
#include "ovxdlg/message_box_dlg.h"
#include "ovxdlg/testdata/dialog_fixture.h"
#include "platform/dynamic_library.h"
#include "testsupport/outside_tools.h"

namespace {

const std::string kLibrary = std::string(ORVEX_BINARY_DIR) + "/product/programs/libovxdlg.so";

TEST(DialogsLibrary, ExportsItsSixEntryPointsAndNothingElse) {
  std::istringstream lines(testsupport::ToolOutput("nm -D --defined-only " + testsupport::ShellQuote(kLibrary)));
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) names.insert(line.substr(line.find_last_of(' ') + 1));
  const std::set<std::string> expected = {"ovxDlgInitialize",      "ovxDlgOpenFileDialog", "ovxDlgOpenColorDialog",
                                          "ovxDlgSelectDirectory", "ovxDlgMessageBox",     "ovxDlgFullScreen"};
  EXPECT_EQ(names, expected);
}

using LoadedLibraryFixture = DialogFixture;

TEST_F(LoadedLibraryFixture, TheLoadedLibraryInitialisesAndShowsItsMessageBox) {
  // Programs link the library for their whole run; unloading it under a running application would leave
  // Qt holding its windows' timers, so the test keeps it loaded too.
  static auto* loaded = new platform::DynamicLibrary;
  platform::DynamicLibrary& library = *loaded;
  ASSERT_TRUE(library.IsOpen() || library.Open(kLibrary)) << library.Error();
  auto initialize = library.GetFunction<int (*)()>("ovxDlgInitialize");
  auto messageBox = library.GetFunction<int (*)(const char*, const char*, int, int, int)>("ovxDlgMessageBox");
  ASSERT_NE(initialize, nullptr);
  ASSERT_NE(messageBox, nullptr);
  EXPECT_EQ(initialize(), 1);
  QString title;
  WhenModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    Click(dialog, kMessageNo);
  });
  EXPECT_EQ(messageBox("Orvex Ky - Warning", "Replace the picture ?", 1, 0, 1), 0);
  EXPECT_EQ(title, "Orvex Ky - Warning");

  // Off the user-interface thread no window is made: the exports answer at once.
  const auto windowsBefore = QApplication::topLevelWidgets().count();
  int answers[3] = {1, 1, 1};
  std::thread worker([&] {
    answers[0] = messageBox("Orvex Ky - Message", "From a worker", 0, 1, 0);
    answers[1] = messageBox("Orvex Ky - Warning", "From a worker ?", 1, 0, 1);
    answers[2] = static_cast<int>(ovxDlgOpenColorDialog(0x123456, "From a worker"));
  });
  worker.join();
  EXPECT_EQ(answers[0], 0);
  EXPECT_EQ(answers[1], -1);
  EXPECT_EQ(answers[2], 0);
  EXPECT_EQ(QApplication::topLevelWidgets().count(), windowsBefore);
}

}  // namespace
