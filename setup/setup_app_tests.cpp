// The setup program's run when what it writes cannot be written: from a medium of its own into a new user's
// home, GO clicked in its dialog.
#include "setup/setup_app.h"

#include <sys/stat.h>
#include <sys/syscall.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <thread>

#include "setup/install_script.h"
#include "setup/setup_dialog.h"
#include "setup/setup_test_support.h"
#include "setup/user_session_test_support.h"
#include "testsupport/system_refusals.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace fs = std::filesystem;
using namespace setuptest;

namespace {

// A medium of a program that leaves a mark in the home folder when it is started, with a menu entry, a
// setting, an uninstaller and the uninstall entry.
class SetupRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    medium_ = new testsupport::TempFolder;
    const fs::path files = medium_->Path() / "files";
    WriteFile(files / "programs/orvexky", "#!/bin/sh\ntouch \"$HOME/started\"\n");
    ::chmod((files / "programs/orvexky").c_str(), 0755);
    WriteFile(files / "programs/readme.txt", "read me");
    WriteFile(files / "uninstaller", "#!/bin/sh\n");
    Zip(files, "", (medium_->Path() / "programs.zip").string(), "programs/orvexky programs/readme.txt");
    Zip(files, "", (medium_->Path() / "uninstall.zip").string(), "uninstaller");
    WriteFile(medium_->Path() / "orvexky.kst",
              "[Header]\nProgramName=OrvexKy\nRegisters=OrvexKy\nShortcutMenu=Orvex Ky\nApplication=programs/orvexky\n\n"
              "[Uninstall]\nProgramName=Orvex Ky\nMenuName=\"Uninstall Orvex Ky\"\nArchiveFile_0=uninstall.zip\n"
              "Extract_0=uninstaller\n\n"
              "[PROGRAMS]\nArchiveFile_0=programs.zip\nExtract_0=\"programs/*.*\" \"R\"\n"
              "MakeShortCut_0=\"programs/orvexky\" \"Orvex Ky\"\nWriteReg_0=\"Internet\\HomePage\" \"https://example.org/ky\"\n");
  }
  static void TearDownTestSuite() {
    delete medium_;
    medium_ = nullptr;
  }
  void SetUp() override { TestApplication(); }

  static fs::path Medium() { return medium_->Path(); }
  static std::string InstallFolder(const FreshHome& home) { return (home.Path() / ".local/opt/Brelix/OrvexKy").string(); }

  static testsupport::TempFolder* medium_;
};
testsupport::TempFolder* SetupRunTest::medium_ = nullptr;

// The files under the folder whose names are those of temporary files the setup writes through.
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".ovx") || name.find(".tmp.") != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

// Clicks GO in the setup's dialog once it is up.
void ClickGoWhenShown() {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll] {
    auto* dialog = dynamic_cast<CSetupDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll->stop();
    poll->deleteLater();
    qobject_cast<QAbstractButton*>(FindControl(dialog, kGoButton))->click();
  });
  poll->start();
}

// Every write the installation makes, made to fail in turn by a file or a folder standing where it writes:
// the setup tells what failed in its box, reports no success (its exit status is 1) and does not start the
// program it installed, and no file is left half written. With nothing in the way it installs and starts
// the program.
TEST_F(SetupRunTest, EveryFailedWriteIsToldAndTheProgramIsNotStarted) {
  struct Failure {
    const char* what;
    const char* obstacle;  // relative to the home folder; none when empty
    bool folder;           // the obstacle is a folder, else a file
    const char* told;      // empty: nothing fails
  };
  const Failure failures[] = {
      {"nothing in the way", "", false, ""},
      {"menu entries", ".local/share/applications/Brelix", false, "Cannot write the menu entry"},
      {"settings", ".config/orvexky/current_user.reg", true, "Cannot write the setting"},
      {"the uninstall entry", ".config/orvexky/local_machine.reg", true, "Cannot write the uninstall entry"},
      {"the uninstall log", ".local/share/orvexky/Brelix", false, "Cannot write the uninstall log"},
      {"the install folder", ".local/opt", false, "Cannot create the install folder"},
      {"files", ".local/opt/Brelix/OrvexKy/programs", false, "cannot enter folder programs"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    FreshHome home;
    if (failure.folder)
      fs::create_directories(home.Path() / failure.obstacle);
    else if (*failure.obstacle != '\0')
      WriteFile(home.Path() / failure.obstacle, "in the way");
    CRecordingHooks hooks;
    platform::InstallUiHooks(&hooks);
    ClickGoWhenShown();
    const int status = CSetupApp().Run(Medium().string());
    platform::InstallUiHooks(nullptr);
    if (*failure.told == '\0') {
      EXPECT_EQ(hooks.shown, std::vector<std::string>{});
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(home.Path() / "started"); }, 10000)) << "the program was not started";
    } else {
      ASSERT_EQ(hooks.shown.size(), 1u);
      EXPECT_TRUE(hooks.shown[0].starts_with("Setup Error: Some parts of Orvex Ky could not be installed:")) << hooks.shown[0];
      EXPECT_NE(hooks.shown[0].find(failure.told), std::string::npos) << hooks.shown[0];
      EXPECT_EQ(status, 1);
      QTest::qWait(300);  // a program started without waiting would have left its mark by now
      EXPECT_FALSE(fs::exists(home.Path() / "started")) << "the program was started after a failure";
    }
    EXPECT_EQ(TemporaryFiles(home.Path()), std::vector<std::string>{});
  }
}

// A file system that refuses the installed files their modes (run on a thread of its own, which alone meets
// the refusal): each such file is told and not left without its mode, and nothing half written stays.
TEST_F(SetupRunTest, AModeThatCannotBeGivenIsTold) {
  FreshHome home;
  InstallScript script;
  ASSERT_TRUE(script.ReadHeader((Medium() / "orvexky.kst").string()));
  bool refused = false;
  std::thread installation([&] {
    refused = testsupport::FailSystemCall(SYS_fchmod, EPERM);
    if (refused) script.RunInstallation({"PROGRAMS"}, InstallFolder(home), nullptr);
  });
  installation.join();
  ASSERT_TRUE(refused);
  const std::vector<std::string> failures = script.Failures();
  const auto told = [&](const std::string& text) {
    return std::any_of(failures.begin(), failures.end(),
                       [&](const std::string& failure) { return failure.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(told("programs\\orvexky: cannot give orvexky its mode")) << ::testing::PrintToString(failures);
  EXPECT_TRUE(told("programs\\readme.txt: cannot give readme.txt its mode")) << ::testing::PrintToString(failures);
  EXPECT_FALSE(fs::exists(InstallFolder(home) + "/programs/orvexky"));
  EXPECT_EQ(TemporaryFiles(home.Path()), std::vector<std::string>{});
}

}  // namespace
