// The setup program's run when what it writes cannot be written: from a medium of its own into a new user's
// home, GO clicked in its dialog.
#include "setup/setup_app.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/file_size_limit.h"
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

// The program of the media: it leaves a mark in the home folder when it is started.
constexpr const char* kProgram = "#!/bin/sh\ntouch \"$HOME/started\"\n";

// How a medium's programs archive is packed from its files, in the medium's folder.
using PackPrograms = std::function<void(const fs::path& files, const fs::path& medium)>;

// The programs archive as the medium script packs it: from the files' folder, the program with its mode.
void PackFromTheTop(const fs::path& files, const fs::path& medium) {
  Zip(files, "", (medium / "programs.zip").string(), "programs/orvexky programs/readme.txt programs/data.bin");
}

// A medium of a program with a menu entry, a setting, an uninstaller and the uninstall entry, and a data
// file of 64 KB.
void WriteMedium(const fs::path& medium, const PackPrograms& pack) {
  const fs::path files = medium / "files";
  WriteFile(files / "programs/orvexky", kProgram);
  ::chmod((files / "programs/orvexky").c_str(), 0755);
  WriteFile(files / "programs/readme.txt", "read me");
  WriteFile(files / "programs/data.bin", std::string(64 * 1024, 'd'));
  WriteFile(files / "uninstaller", "#!/bin/sh\n");
  pack(files, medium);
  Zip(files, "", (medium / "uninstall.zip").string(), "uninstaller");
  WriteFile(medium / "orvexky.kst",
            "[Header]\nProgramName=OrvexKy\nRegisters=OrvexKy\nShortcutMenu=Orvex Ky\nApplication=programs/orvexky\n\n"
            "[Uninstall]\nProgramName=Orvex Ky\nMenuName=\"Uninstall Orvex Ky\"\nArchiveFile_0=uninstall.zip\n"
            "Extract_0=uninstaller\n\n"
            "[PROGRAMS]\nArchiveFile_0=programs.zip\nExtract_0=\"programs/*.*\" \"R\"\n"
            "MakeShortCut_0=\"programs/orvexky\" \"Orvex Ky\"\nWriteReg_0=\"Internet\\HomePage\" \"https://example.org/ky\"\n");
}

class SetupRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    medium_ = new testsupport::TempFolder;
    WriteMedium(medium_->Path(), PackFromTheTop);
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

// Runs the whole setup from the medium, GO clicked once its dialog is up, its boxes answered by the hooks;
// answers its exit status.
int RunSetupWithGo(const fs::path& medium, CRecordingHooks& hooks) {
  platform::InstallUiHooks(&hooks);
  ClickGoWhenShown();
  const int status = CSetupApp().Run(medium.string());
  platform::InstallUiHooks(nullptr);
  return status;
}

// The setup's one box told the installation's failures with each of the texts, its exit status is 1 and
// it started nothing.
void ExpectFailureTold(const FreshHome& home, const CRecordingHooks& hooks, int status, const std::vector<std::string>& told) {
  ASSERT_EQ(hooks.shown.size(), 1u) << ::testing::PrintToString(hooks.shown);
  EXPECT_TRUE(hooks.shown[0].starts_with("Setup Error: Some parts of Orvex Ky could not be installed:")) << hooks.shown[0];
  for (const std::string& text : told) EXPECT_NE(hooks.shown[0].find(text), std::string::npos) << hooks.shown[0];
  EXPECT_EQ(status, 1);
  QTest::qWait(300);  // a program started without waiting would have left its mark by now
  EXPECT_FALSE(fs::exists(home.Path() / "started")) << "the program was started after a failure";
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
    const int status = RunSetupWithGo(Medium(), hooks);
    if (*failure.told == '\0') {
      EXPECT_EQ(hooks.shown, std::vector<std::string>{});
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(home.Path() / "started"); }, 10000)) << "the program was not started";
    } else {
      ExpectFailureTold(home, hooks, status, {failure.told});
    }
    EXPECT_EQ(TemporaryFiles(home.Path()), std::vector<std::string>{});
  }
}

// The setup under a file-size limit (ulimit -f) smaller than a file it installs, with the file-size signal
// turned into a failed write as its program does: the file is told with the system's reason, and neither it
// nor its temporary is left.
TEST_F(SetupRunTest, AFileBeyondTheFileSizeLimitIsToldAndNotLeftHalfWritten) {
  FreshHome home;
  platform::SurviveTheFileSizeLimit();
  rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  limited.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  CRecordingHooks hooks;
  const int status = RunSetupWithGo(Medium(), hooks);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ExpectFailureTold(home, hooks, status, {"data.bin: cannot write the file (File too large)"});
  EXPECT_FALSE(fs::exists(InstallFolder(home) + "/programs/data.bin"));
  EXPECT_EQ(TemporaryFiles(home.Path()), std::vector<std::string>{});
}

// A full file system and folders the setup may not write (each met on a thread of its own, which alone
// meets the refusal): every failure says the system's reason, and nothing half written stays.
TEST_F(SetupRunTest, ATargetThatCannotBeWrittenIsToldWithTheSystemsReason) {
  struct Refusal {
    const char* what;
    const char* readOnly;  // a folder made read-only, relative to the home folder; none when empty
    std::function<bool()> refuse;
    std::vector<std::string> told;
  };
  const Refusal refusals[] = {
      {"a full file system", "", [] { return testsupport::FailSystemCall(SYS_write, ENOSPC); },
       {"orvexky: cannot write the file (No space left on device)", "data.bin: cannot write the file (No space left on device)"}},
      {"a read-only menu folder", ".local/share/applications", testsupport::MeetFilePermissions,
       {"Cannot write the menu entry", "Brelix/Orvex Ky (Permission denied)"}},
      {"a read-only install folder", ".local/opt", testsupport::MeetFilePermissions,
       {"Cannot create the install folder", "Permission denied"}},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    FreshHome home;
    if (*refusal.readOnly != '\0') {
      fs::create_directories(home.Path() / refusal.readOnly);
      fs::permissions(home.Path() / refusal.readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    }
    InstallScript script;
    ASSERT_TRUE(script.ReadHeader((Medium() / "orvexky.kst").string()));
    bool refused = false;
    std::thread installation([&] {
      refused = refusal.refuse();
      if (refused) script.RunInstallation({"PROGRAMS"}, InstallFolder(home), nullptr);
    });
    installation.join();
    ASSERT_TRUE(refused);
    const std::string failures = ::testing::PrintToString(script.Failures());
    for (const std::string& told : refusal.told) EXPECT_NE(failures.find(told), std::string::npos) << failures;
    EXPECT_EQ(TemporaryFiles(home.Path()), std::vector<std::string>{});
  }
}

// Mounts a small file system of `size` bytes at the folder, for this process alone: in a mount namespace of
// its own, as root or as the root of a user namespace of its own. Empty when done, else why not.
std::string MountSmallFileSystem(const fs::path& folder, const char* size) {
  const uid_t user = ::getuid();
  const gid_t group = ::getgid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("no namespace of its own: ") + std::strerror(errno);
    const auto write = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return written;
    };
    write("/proc/self/setgroups", "deny");
    if (!write("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(group) + " 1"))
      return "the user namespace cannot be mapped";
  }
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
    return std::string("no tmpfs can be mounted: ") + std::strerror(errno);
  return {};
}

// A small file system that is really full (a tmpfs of 48 KB where the tests may mount one, in a child
// process of the test's own): the file that does not fit is told with the system's reason, and nothing
// half written stays.
TEST_F(SetupRunTest, AFullSmallFileSystemIsToldWithTheSystemsReason) {
  FreshHome home;
  const fs::path small = home.Path() / "small";
  fs::create_directories(small);
  int output[2];
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child reports on the pipe: "skip: <why>", or the failures and then the temporary files left.
    ::close(output[0]);
    std::string report;
    if (const std::string why = MountSmallFileSystem(small, "48k"); !why.empty()) {
      report = "skip: " + why;
    } else {
      InstallScript script;
      script.ReadHeader((Medium() / "orvexky.kst").string());
      script.RunInstallation({"PROGRAMS"}, (small / "OrvexKy").string(), nullptr);
      for (const std::string& failure : script.Failures()) report += failure + "\n";
      for (const std::string& left : TemporaryFiles(small)) report += "left half written: " + left + "\n";
    }
    const bool sent = ::write(output[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(output[1]);
  std::string report;
  char bytes[4096];
  for (ssize_t got; (got = ::read(output[0], bytes, sizeof bytes)) > 0;) report.append(bytes, static_cast<std::size_t>(got));
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
  if (report.starts_with("skip: ")) GTEST_SKIP() << "no small file system can be mounted here (" << report.substr(6) << ")";
  EXPECT_NE(report.find("data.bin: cannot write the file (No space left on device)"), std::string::npos) << report;
  EXPECT_EQ(report.find("left half written"), std::string::npos) << report;
}

// A medium whose programs archive does not hold the program where the install script expects it (packed
// from inside its folder), or holds it without a mode that lets it run (an archive that keeps no modes):
// the setup says so, ends with status 1 and starts nothing.
TEST_F(SetupRunTest, AMediumWithoutARunnableProgramIsToldAndStartsNothing) {
  struct Medium {
    const char* what;
    PackPrograms pack;
    const char* told;
  };
  const Medium media[] = {
      {"packed from inside its folder",
       [](const fs::path& files, const fs::path& medium) {
         Zip(files / "programs", "-r", (medium / "programs.zip").string(), ".");
       },
       "cannot be run once installed: No such file or directory"},
      {"packed without modes",
       [](const fs::path&, const fs::path& medium) {
         WriteFile(medium / "programs.zip", StoredArchive({{"programs/orvexky", kProgram}, {"programs/readme.txt", "read me"}}));
       },
       "cannot be run once installed: it may not be run (Permission denied)"},
  };
  for (const Medium& medium : media) {
    SCOPED_TRACE(medium.what);
    testsupport::TempFolder folder;
    WriteMedium(folder.Path(), medium.pack);
    FreshHome home;
    CRecordingHooks hooks;
    ExpectFailureTold(home, hooks, RunSetupWithGo(folder.Path(), hooks), {medium.told});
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
