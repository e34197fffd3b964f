// The real program binary, started under the offscreen platform with a settings folder of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "vyx/atom_registry.h"
#include "app/shell/orvexky_app.h"
#include "app/desktop/single_instance.h"
#include "picture/bmp_writer.h"
#include "picture/picture.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"
#include "testsupport/own_x_server.h"
#include "testsupport/temp_folder.h"
#include "testsupport/x_window_keys.h"
#include "vyx/testdata/qt_application.h"

namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }

  // Starts the program offscreen, or on the X server of that display.
  void Start(QProcess& process, const QStringList& arguments, bool quitWhenShown, const std::string& display = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb");
    if (!display.empty()) environment.insert("DISPLAY", QString::fromStdString(display));
    environment.insert("ORVEXKY_CONFIG_DIR", QString::fromStdString(store_.Path().string()));
    environment.insert(kInstanceFolderVariable, QString::fromStdString(runtime_.File("instance")));
    environment.remove(kQuitWhenShownVariable);
    if (quitWhenShown) environment.insert(kQuitWhenShownVariable, "1");
    process.setProcessEnvironment(environment);
    process.start(ORVEX_BINARY_DIR "/product/programs/orvexky", arguments);
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder runtime_;
};

TEST_F(ProgramTest, StartsShowsItsMainFrameAndEndsCleanly) {
  QProcess program;
  Start(program, {}, true);
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(program.readAllStandardOutput().trimmed().toStdString(),
            "main frame shown: menus File,Edit,View,Colors,Help; tool bar buttons 18");
  EXPECT_EQ(ReadSettingString("", kProductDirValue, ""), ORVEX_BINARY_DIR "/product/");
  // Closing saved the settings; ending reset the window registry.
  EXPECT_EQ(ReadSettingInt("PageSetup", "Type", 0), 1);
  EXPECT_EQ(ReadAtomWindow("OrvexKy"), 0u);
}

TEST_F(ProgramTest, SecondStartHandsOverAndTheFirstStaysUp) {
  QProcess first;
  Start(first, {}, false);
  ASSERT_TRUE(QTest::qWaitFor([] { return ReadAtomWindow("OrvexKy") != 0; }, 20000));

  // A real picture: the first copy opens it as a document.
  const std::string picture = runtime_.File("picture.bmp");
  CPicture small;
  small.Create(4, 3);
  ASSERT_EQ(WriteBmpFile(picture, &small, nullptr), 1);
  QProcess second;
  Start(second, {QString::fromStdString(picture)}, false);
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(ReadAtomWindow("OrvexKy"), 0u);

  // With the first copy gone, a new start runs as the first again.
  QProcess next;
  Start(next, {}, true);
  ASSERT_TRUE(next.waitForFinished(20000));
  EXPECT_TRUE(next.readAllStandardOutput().startsWith("main frame shown"));
}

// A picture for the hand-off tests.
std::string SmallPicture(const testsupport::TempFolder& folder) {
  const std::string picture = folder.File("picture.bmp");
  CPicture small;
  small.Create(4, 3);
  EXPECT_EQ(WriteBmpFile(picture, &small, nullptr), 1);
  return picture;
}

// The second start comes while the first is still starting: it must hand over (the first answers from
// its listener thread) and end, and the first opens the picture once it is up.
TEST_F(ProgramTest, AStartDuringTheFirstsStartUpHandsOver) {
  const std::string picture = SmallPicture(runtime_);
  QProcess first;
  Start(first, {}, false);
  // The first copy is still starting once its listener is up (a start before that would itself be first).
  const std::string socket =
      runtime_.File("instance") + "/" + kInstanceSubfolderName + "/" + kInstanceSocketName;
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 30000));
  QProcess second;
  Start(second, {QString::fromStdString(picture)}, true);
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardOutput().toStdString(), "") << "the second start ran as a copy of its own";
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReadSettingString(kRecentFileSection, "File1", "") == picture; }, 60000));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(20000));
  EXPECT_EQ(first.exitCode(), 0);
}

// The running copy is stopped (SIGSTOP) for five seconds while a second start comes: the second waits,
// says so, and hands over when the first runs again; it never becomes a copy of its own.
TEST_F(ProgramTest, AStartWaitsForAStoppedFirstCopy) {
  const std::string picture = SmallPicture(runtime_);
  QProcess first;
  Start(first, {}, false);
  ASSERT_TRUE(QTest::qWaitFor([] { return ReadAtomWindow("OrvexKy") != 0; }, 60000));
  kill(static_cast<pid_t>(first.processId()), SIGSTOP);
  QProcess second;
  Start(second, {QString::fromStdString(picture)}, true);
  EXPECT_FALSE(second.waitForFinished(5000));
  kill(static_cast<pid_t>(first.processId()), SIGCONT);
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardOutput().toStdString(), "");
  EXPECT_TRUE(second.readAllStandardError().contains("waiting for it to take over"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReadSettingString(kRecentFileSection, "File1", "") == picture; }, 20000));
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(20000));
  EXPECT_EQ(first.exitCode(), 0);
}

// SIGTERM ends the program while it is still starting, and while a modal dialog is open.
TEST_F(ProgramTest, TerminationEndsStartUpAndModalDialogs) {
  QProcess starting;
  Start(starting, {}, false);
  QTest::qWait(200);
  starting.terminate();
  EXPECT_TRUE(starting.waitForFinished(10000));

  QProcess modal;
  Start(modal, {"/NEWPICTURE"}, false);
  ASSERT_TRUE(QTest::qWaitFor([] { return ReadAtomWindow("OrvexKy") != 0; }, 60000));
  QTest::qWait(1000);  // the New Picture dialog is open now
  modal.terminate();
  ASSERT_TRUE(modal.waitForFinished(10000));
  EXPECT_EQ(modal.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(modal.exitCode(), 0);
}

// File Save (Ctrl+S, the selector's Save, Yes to replace the file, OK to the BMP options) of a picture
// larger than the file-size limit the program runs under (ulimit -f): the write fails and the program
// says so and lives on, and the file keeps its old contents with no temporary file beside it.
TEST_F(ProgramTest, ASaveBeyondTheFileSizeLimitFailsAndSaysSo) {
  testsupport::OwnXServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty());
  testsupport::TempFolder pictures;
  const std::string target = pictures.File("noise.bmp");
  ASSERT_EQ(testsupport::RunTool("convert -size 400x300 -seed 7 xc: +noise Random " +
                                 testsupport::ShellQuote("bmp3:" + target)),
            0);
  const std::string before = testsupport::ReadFileBytes(target);
  ASSERT_GT(before.size(), 300000u);

  QProcess program;
  program.setChildProcessModifier([] {
    const rlimit cap{200000, 200000};
    setrlimit(RLIMIT_FSIZE, &cap);
  });
  Start(program, {QString::fromStdString(target)}, false, server.Display());
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadSettingString(kRecentFileSection, "File1", "") == target; }, 60000));
  const std::string& display = server.Display();
  ASSERT_TRUE(testsupport::PressUntilShown(display, "Orvex Ky R", "ctrl+s", "^Orvex Ky - Save$"));
  ASSERT_TRUE(testsupport::PressUntilShown(display, "^Orvex Ky - Save$", "alt+s", "^Save$"));
  // Yes replaces the file.
  ASSERT_TRUE(testsupport::PressUntilShown(display, "^Save$", "alt+y", "^Portolan - BMP Options$"));
  EXPECT_TRUE(testsupport::PressUntilShown(display, "^Portolan - BMP Options$", "alt+o", "^Orvex Ky - Error Message$"))
      << "no error was shown";
  EXPECT_TRUE(testsupport::PressUntilClosed(display, "^Orvex Ky - Error Message$", "alt+o"));
  EXPECT_FALSE(program.waitForFinished(1000)) << "the program ended";
  EXPECT_EQ(testsupport::ReadFileBytes(target), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.Path()), {}), 1) << "no temporary file left";

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

}  // namespace
