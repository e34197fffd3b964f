#include "platform/qt/load_stop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/qt/x_test_application.h"
#include "testsupport/foreign_x_window.h"
#include "testsupport/outside_tools.h"
#include "testsupport/own_x_server.h"

namespace load_stop_tests {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A window of this program that counts the keys reaching it.
class CCountingWindow : public QWindow {
 public:
  CCountingWindow() {
    resize(80, 60);
    show();
    for (const auto start = Clock::now(); !isExposed() && Clock::now() - start < std::chrono::seconds(5);)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

void Focus(uint64_t window) {
  ASSERT_EQ(testsupport::RunTool("xdotool windowfocus --sync " + std::to_string(window)), 0);
}

// Asks the running load whether to stop, as its steps do, for at most `limit`; the time it took to answer
// yes, or nothing.
std::optional<Clock::duration> StopWithin(Clock::duration limit) {
  const auto start = Clock::now();
  while (Clock::now() - start < limit) {
    if (platform::LoadStopRequested()) return Clock::now() - start;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return std::nullopt;
}

class LoadStopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(platform_qt_test::XTestDisplay().empty()) << "Xvfb did not start"; }
};

// Escape pressed on the keyboard into a window of the program, as a user presses it (xdotool), while the
// program's own events wait.
TEST_F(LoadStopTest, EscapePressedInTheProgramsWindowStopsTheLoadWithinHalfASecond) {
  CCountingWindow window;
  ASSERT_TRUE(window.isExposed());
  Focus(window.winId());
  // A press made between two loads does not stop the second.
  platform::BeginStoppableLoad();
  ASSERT_EQ(testsupport::RunTool("xdotool key Escape"), 0);
  platform::BeginStoppableLoad();
  EXPECT_FALSE(StopWithin(milliseconds(100))) << "stopped by a press made before the load";
  ASSERT_EQ(testsupport::RunTool("xdotool key a"), 0);
  EXPECT_FALSE(StopWithin(milliseconds(200))) << "stopped by another key";
  const auto pressed = Clock::now();
  ASSERT_EQ(testsupport::RunTool("xdotool key Escape"), 0);
  const std::optional<Clock::duration> stopped = StopWithin(std::chrono::seconds(2));
  ASSERT_TRUE(stopped) << "Escape in the program's window did not stop the load";
  EXPECT_LT(Clock::now() - pressed, milliseconds(500));
  // The next load starts unstopped.
  platform::BeginStoppableLoad();
  EXPECT_FALSE(StopWithin(milliseconds(100)));
  // Once the program is no longer busy, its windows' keys are no longer watched.
  platform::EndStoppableLoads();
  ASSERT_EQ(testsupport::RunTool("xdotool key Escape"), 0);
  EXPECT_FALSE(StopWithin(milliseconds(200))) << "a key pressed while no load ran was heard";
  // The window gets its keys once the program handles its events again.
  for (const auto start = Clock::now(); window.keys < 4 && Clock::now() - start < std::chrono::seconds(2);)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(window.keys, 4);
}

// The X server's key state says Escape is down whichever window has the keyboard; the program hears only
// its own windows' keys.
TEST_F(LoadStopTest, EscapeHeldInAnotherProgramsWindowStopsNothing) {
  CCountingWindow window;
  testsupport::ForeignXWindow foreign(platform_qt_test::XTestDisplay());
  Focus(foreign.Id());
  platform::BeginStoppableLoad();
  ASSERT_EQ(testsupport::RunTool("xdotool keydown Escape"), 0);
  EXPECT_TRUE(foreign.GotKeyPress()) << "the other program's window did not get the key";
  EXPECT_FALSE(StopWithin(milliseconds(300))) << "Escape in another program's window stopped the load";
  ASSERT_EQ(testsupport::RunTool("xdotool keyup Escape"), 0);
  EXPECT_EQ(window.keys, 0);
}

// Key presses posted to the program's windows are taken from its queue during a load: Escape stops it, the
// others reach no window. Nothing else that waits there runs before the load ends.
TEST_F(LoadStopTest, PostedEscapeStopsTheLoadWhileOtherWaitingEventsWait) {
  CCountingWindow window;
  int calls = 0;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(1);
  platform::BeginStoppableLoad();
  QMetaObject::invokeMethod(&window, [&calls] { ++calls; }, Qt::QueuedConnection);
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  EXPECT_FALSE(StopWithin(milliseconds(120)));
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_TRUE(StopWithin(milliseconds(120)));
  EXPECT_EQ(window.keys, 0) << "a key reached the window during the load";
  EXPECT_EQ(calls, 0) << "a queued call ran during the load";
  EXPECT_EQ(ticks, 0) << "a timer ran during the load";
  for (const auto start = Clock::now(); ticks == 0 && Clock::now() - start < std::chrono::seconds(2);)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(calls, 1);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(window.keys, 0);
}

// No new file can be opened while it lives: the soft limit of open files is held at the lowest free number.
class CNoNewFiles {
 public:
  CNoNewFiles() {
    getrlimit(RLIMIT_NOFILE, &kept_);
    const int lowestFree = dup(0);
    close(lowestFree);
    rlimit held = kept_;
    held.rlim_cur = static_cast<rlim_t>(lowestFree);
    setrlimit(RLIMIT_NOFILE, &held);
  }
  ~CNoNewFiles() { setrlimit(RLIMIT_NOFILE, &kept_); }
  CNoNewFiles(const CNoNewFiles&) = delete;
  CNoNewFiles& operator=(const CNoNewFiles&) = delete;

 private:
  rlimit kept_{};
};

// The program started with -display and no DISPLAY: its windows' Escape is heard on that display, and a watch
// whose first connection was refused connects at the next load.
TEST(LoadStopDisplayTest, EscapeStopsALoadOnTheDisplayGivenOnTheCommandLineAfterARefusedConnection) {
  if (QGuiApplication::instance() != nullptr) GTEST_SKIP() << "needs a test process of its own";
  testsupport::OwnXServer server("320x240x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  unsetenv("DISPLAY");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static int argc = 3;
  static char name[] = "platform_qt_tests", option[] = "-display";
  static std::string display = server.Display();
  static char* argv[] = {name, option, display.data(), nullptr};
  QGuiApplication application(argc, argv);
  CCountingWindow window;
  ASSERT_TRUE(window.isExposed());
  const std::string tool = "env DISPLAY=" + display + " xdotool ";
  ASSERT_EQ(testsupport::RunTool(tool + "windowfocus --sync " + std::to_string(window.winId())), 0);
  {
    CNoNewFiles refused;
    platform::BeginStoppableLoad();
  }
  ASSERT_EQ(testsupport::RunTool(tool + "key Escape"), 0);
  EXPECT_FALSE(StopWithin(milliseconds(200))) << "a watch was connected while no file could be opened";
  platform::EndStoppableLoads();
  platform::BeginStoppableLoad();
  ASSERT_EQ(testsupport::RunTool(tool + "key Escape"), 0);
  EXPECT_TRUE(StopWithin(std::chrono::seconds(2))) << "Escape on the program's display did not stop the load";
  platform::EndStoppableLoads();
}

}  // namespace load_stop_tests
