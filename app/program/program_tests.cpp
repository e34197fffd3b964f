// The real program binary, started under the offscreen platform with a settings folder of its own.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vyx/atom_registry.h"
#include "app/shell/orvexky_app.h"
#include "app/desktop/hand_off.h"
#include "app/desktop/single_instance.h"
#include "app/shell/command_line.h"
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
    environment.insert(kInstanceFolderVariable, QString::fromStdString(instanceFolder_));
    environment.remove(kQuitWhenShownVariable);
    if (quitWhenShown) environment.insert(kQuitWhenShownVariable, "1");
    process.setProcessEnvironment(environment);
    process.start(ORVEX_BINARY_DIR "/product/programs/orvexky", arguments);
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  // Starts the program to run on (offscreen, or on the X server of that display) and waits until it is
  // up: its main window is registered.
  void StartRunning(QProcess& process, const QStringList& arguments, const std::string& display = {}) {
    Start(process, arguments, false, display);
    ASSERT_TRUE(QTest::qWaitFor([] { return ReadAtomWindow("OrvexKy") != 0; }, 60000));
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder runtime_;
  std::string instanceFolder_ = runtime_.File("instance");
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

// Under a runtime folder of 120 characters the socket's path is longer than a socket's name holds: the
// second start, a file on its command line, still hands it to the first at once and ends, and the socket
// lies where other programs look for it.
TEST_F(ProgramTest, AStartPairUnderALongRuntimeFolderHandsOver) {
  const std::string picture = SmallPicture(runtime_);
  const std::string prefix = runtime_.File("long-");
  ASSERT_LT(prefix.size(), 120u);
  instanceFolder_ = prefix + std::string(120 - prefix.size(), 'r');
  QProcess first;
  ASSERT_NO_FATAL_FAILURE(StartRunning(first, {QString::fromStdString(picture)}));
  EXPECT_TRUE(std::filesystem::exists(instanceFolder_ + "/" + kInstanceSubfolderName + "/" + kInstanceSocketName));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadSettingString(kRecentFileSection, "File1", "") == picture; }, 30000));
  const std::string other = runtime_.File("other.bmp");
  std::filesystem::copy_file(picture, other);
  QProcess second;
  Start(second, {QString::fromStdString(other)}, true);
  ASSERT_TRUE(second.waitForFinished(30000)) << "the second start waited on a copy that cannot hear it";
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardOutput().toStdString(), "") << "the second start ran as a copy of its own";
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReadSettingString(kRecentFileSection, "File1", "") == other; }, 30000));
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(20000));
  EXPECT_EQ(first.exitCode(), 0);
}

// A start that waits for a running copy which began to close and does not end gives up after 30 s and
// says why in a message box on the display, not only on the standard error.
TEST_F(ProgramTest, AStartThatGivesUpSaysSoInAMessageBox) {
  testsupport::OwnXServer server("800x600x24");
  ASSERT_FALSE(server.Display().empty());
  CSingleInstance closing(instanceFolder_ + "/" + kInstanceSubfolderName);
  ASSERT_EQ(closing.Start({}), CSingleInstance::Role::kFirst);
  closing.SetClosing(true);
  QProcess late;
  Start(late, {QString::fromStdString(SmallPicture(runtime_))}, true, server.Display());
  EXPECT_TRUE(testsupport::PressUntilClosed(server.Display(), "^Orvex Ky$", "Return", 60));
  ASSERT_TRUE(late.waitForFinished(10000));
  EXPECT_EQ(late.exitCode(), 1);
  EXPECT_TRUE(late.readAllStandardError().contains("has not ended within 30 s"));
}

// The running copy is stopped (SIGSTOP) for five seconds while a second start comes: the second waits,
// says so, and hands over when the first runs again; it never becomes a copy of its own.
TEST_F(ProgramTest, AStartWaitsForAStoppedFirstCopy) {
  const std::string picture = SmallPicture(runtime_);
  QProcess first;
  ASSERT_NO_FATAL_FAILURE(StartRunning(first, {}));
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

// SIGTERM reaches the running copy, which is stopped before it has closed; a start that comes meanwhile
// is refused once the copy runs again (closing had begun), waits for it to end and runs as the first
// copy, showing its file. It is never taken by the copy that ends.
TEST_F(ProgramTest, AStartWhileTheRunningCopyClosesRunsAsTheNextCopy) {
  const std::string picture = SmallPicture(runtime_);
  QProcess first;
  ASSERT_NO_FATAL_FAILURE(StartRunning(first, {}));
  const auto pid = static_cast<pid_t>(first.processId());
  kill(pid, SIGTERM);
  kill(pid, SIGSTOP);
  QProcess late;
  Start(late, {QString::fromStdString(picture)}, true);
  EXPECT_FALSE(late.waitForFinished(2000));
  kill(pid, SIGCONT);
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  ASSERT_TRUE(late.waitForFinished(60000));
  EXPECT_EQ(late.exitCode(), 0);
  EXPECT_TRUE(late.readAllStandardOutput().startsWith("main frame shown")) << "the late start was taken by the copy "
                                                                               "that ended";
  EXPECT_EQ(ReadSettingString(kRecentFileSection, "File1", ""), picture);
}

// A start that hands its command over while a dialog of the running copy's own command line is open (its
// New Picture dialog) is taken at once, as at any other time, instead of waiting for the dialog to close;
// SIGTERM then still ends the copy, its dialogs first.
TEST_F(ProgramTest, AStartIsTakenWhileADialogOfTheCopysOwnCommandLineIsOpen) {
  QProcess first;
  ASSERT_NO_FATAL_FAILURE(StartRunning(first, {"/NEWPICTURE"}));
  QProcess late;
  Start(late, {"/NEWCOMPOSITION"}, false);
  const bool taken = late.waitForFinished(10000);
  if (!taken) late.kill();
  EXPECT_TRUE(taken) << "the start waited for the dialog to close";
  EXPECT_EQ(late.exitCode(), 0);
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(20000)) << "the hand-off kept the copy from ending";
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
}

// The whole screen of the X server of that display, shot into the file; an empty image when it cannot be
// shot.
testsupport::RgbImage ShootScreen(const std::string& display, const std::string& shotFile) {
  if (testsupport::RunTool("import -display " + display + " -window root " + testsupport::ShellQuote(shotFile)) != 0)
    return {};
  return testsupport::DecodeWithImageMagick(shotFile);
}

// A colour's bounding box in a screenshot and how many pixels have it.
struct ColourArea {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, count = 0;
};
ColourArea FindColour(const testsupport::RgbImage& shot, const uint8_t rgb[3]) {
  ColourArea area;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      if (!std::equal(rgb, rgb + 3, shot.Pixel(x, y))) continue;
      area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x), std::max(area.bottom, y),
              area.count + 1};
    }
  return area;
}

// The rows of the screen that hold the tool bar, under the menu bar of the maximised frame; empty when
// the screen cannot be read.
std::vector<uint8_t> ToolBarRows(const std::string& display, const std::string& shotFile) {
  constexpr int kTop = 20, kBottom = 46;
  const testsupport::RgbImage shot = ShootScreen(display, shotFile);
  if (shot.height < kBottom) return {};
  return {shot.Pixel(0, kTop), shot.Pixel(0, kBottom)};
}

// The tool bar follows the clipboard when another program changes it, while the program itself sees no
// input: Paste comes on when a picture is left there and goes off again when text replaces it.
TEST_F(ProgramTest, ToolBarFollowsAnotherProgramsClipboard) {
  testsupport::OwnXServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  QProcess running;
  ASSERT_NO_FATAL_FAILURE(StartRunning(running, {}, server.Display()));
  const std::string shotFile = runtime_.File("shot.png");
  // Start-up has settled once two looks a while apart show the same tool bar.
  std::vector<uint8_t> empty = ToolBarRows(server.Display(), shotFile);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QTest::qWait(500);
    std::vector<uint8_t> again = ToolBarRows(server.Display(), shotFile);
    std::swap(again, empty);
    return !empty.empty() && again == empty;
  }, 30000));

  const std::string picture = SmallPicture(runtime_);
  ASSERT_TRUE(testsupport::PlaceOnX11Clipboard(server.Display(), "image/bmp", picture));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ToolBarRows(server.Display(), shotFile) != empty; }, 20000))
      << "the tool bar did not change when the clipboard took a picture";
  const std::string text = runtime_.File("text.txt");
  testsupport::WriteFileBytes(text, "words");
  ASSERT_TRUE(testsupport::PlaceOnX11Clipboard(server.Display(), "text/plain", text));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ToolBarRows(server.Display(), shotFile) == empty; }, 20000))
      << "the tool bar did not come back when text replaced the picture";

  running.terminate();
  ASSERT_TRUE(running.waitForFinished(20000));
  EXPECT_EQ(running.exitCode(), 0);
}

// Another program leaves a picture on the X clipboard under the hand-off picture format and asks the
// running copy, with the command "/PASTEPICTURE" on its socket, to open it: a new document shows the
// picture the right way up, and the clipboard is emptied.
TEST_F(ProgramTest, APictureLeftOnTheClipboardOpensAsANewDocumentOnRequest) {
  testsupport::OwnXServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  QProcess running;
  ASSERT_NO_FATAL_FAILURE(StartRunning(running, {}, server.Display()));

  // 48 x 32: the upper half one colour, the lower half another (blue, green, red in the picture).
  const uint8_t upper[3] = {0x12, 0xC4, 0x5A};
  const uint8_t lower[3] = {0xD2, 0x1E, 0x9B};
  CPicture picture;
  ASSERT_EQ(picture.Create(48, 32), 1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) {
      const uint8_t* rgb = y < 16 ? upper : lower;
      const uint8_t bgr[3] = {rgb[2], rgb[1], rgb[0]};
      picture.SetPixel(x, y, bgr);
    }
  const std::string dib = runtime_.File("picture.dib");
  testsupport::WriteFileBytes(dib, std::string(reinterpret_cast<const char*>(picture.GetDib()),
                                               40 + picture.GetStride() * picture.GetHeight()));
  const std::string type = "application/x-orvexky-" + std::string(kHandOffPictureFormat);
  ASSERT_TRUE(testsupport::PlaceOnX11Clipboard(server.Display(), type, dib));
  // The command, sent as another program would: a byte count, the texts each ended by a zero byte and one
  // zero byte more; the copy answers 1 when it takes it.
  const std::string command = kPastePictureSwitch;
  QByteArray block(4, '\0');
  block[0] = static_cast<char>(command.size() + 2);
  block += QByteArray::fromStdString(command) + QByteArray(2, '\0');
  QLocalSocket sender;
  sender.connectToServer(QString::fromStdString(runtime_.File("instance") + "/" + kInstanceSubfolderName + "/" +
                                                kInstanceSocketName));
  ASSERT_TRUE(sender.waitForConnected(5000));
  sender.write(block);
  ASSERT_TRUE(sender.waitForReadyRead(20000));
  EXPECT_EQ(sender.read(1), QByteArray(1, kHandOffTaken));

  const std::string shotFile = runtime_.File("shot.png");
  ColourArea top, bottom;
  const bool shown = QTest::qWaitFor([&] {
    const testsupport::RgbImage shot = ShootScreen(server.Display(), shotFile);
    top = FindColour(shot, upper);
    bottom = FindColour(shot, lower);
    return top.count == 48 * 16 && bottom.count == 48 * 16;
  }, 30000);
  ASSERT_TRUE(shown) << "pixels of the picture on the screen: " << top.count << " and " << bottom.count;
  EXPECT_EQ(top.right - top.left, 47);
  EXPECT_EQ(top.bottom - top.top, 15);
  EXPECT_EQ(bottom.left, top.left);
  EXPECT_EQ(bottom.top, top.bottom + 1);

  // The clipboard no longer holds the picture.
  QProcess targets;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", QString::fromStdString(server.Display()));
  targets.setProcessEnvironment(environment);
  targets.start("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"});
  ASSERT_TRUE(targets.waitForFinished(10000));
  const QByteArray offered = targets.readAllStandardOutput();
  EXPECT_FALSE(offered.contains(QByteArray::fromStdString(type))) << offered.toStdString();
  // The new document is unsaved: closing would ask about it.
  running.kill();
  running.waitForFinished(20000);
}

// SIGTERM ends the program while it is still starting, and while a modal dialog is open.
TEST_F(ProgramTest, TerminationEndsStartUpAndModalDialogs) {
  QProcess starting;
  Start(starting, {}, false);
  QTest::qWait(200);
  starting.terminate();
  EXPECT_TRUE(starting.waitForFinished(10000));

  QProcess modal;
  ASSERT_NO_FATAL_FAILURE(StartRunning(modal, {"/NEWPICTURE"}));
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
