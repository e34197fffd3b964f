/*
 * Drives windows on an X display by running xdotool through the shell and polling until a
 * condition holds or a deadline passes. PressUntil is the core loop: it looks up matching windows,
 * focuses the first one listed, sends the keys and polls the condition. The two wrappers supply
 * that condition, one by title and one by window id.
 */
#include "testsupport/x_window_keys.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "testsupport/outside_tools.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Asks once more after the deadline, so a condition met during the last sleep still counts and a
// deadline already past still gets one check.
bool WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

}  // namespace

std::vector<std::string> VisibleWindows(const std::string& display, const std::string& titlePattern) {
  const std::string found = CommandOutput("DISPLAY=" + ShellQuote(display) + " xdotool search --onlyvisible --name " +
                                          ShellQuote(titlePattern) + " 2>/dev/null");
  std::vector<std::string> windows;
  for (std::size_t start = 0; start < found.size();) {
    // When the last line has no newline, find gives npos and min turns it into the text's end.
    // Empty lines are skipped.
    const std::size_t end = std::min(found.find('\n', start), found.size());
    if (end > start) windows.push_back(found.substr(start, end - start));
    start = end + 1;
  }
  return windows;
}

bool PressUntil(const std::string& display, const std::string& titlePattern, const std::string& keys,
                const std::function<bool()>& done, int seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    const std::vector<std::string> windows = VisibleWindows(display, titlePattern);
    // The window's closing may be what `done` waits for, so it is checked before looking again.
    if (windows.empty()) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    // The timeout bounds the press, since --sync waits for the focus and could otherwise block
    // past the deadline.
    const std::string press = "DISPLAY=" + ShellQuote(display) + " timeout 10 xdotool windowfocus --sync " +
                              windows.front() + " key --clearmodifiers " + ShellQuote(keys) + " >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(press.c_str());
    if (WaitUntil(done, std::min(deadline, Clock::now() + std::chrono::seconds(2)))) return true;
  }
  return false;
}

bool PressUntilShown(const std::string& display, const std::string& titlePattern, const std::string& keys,
                     const std::string& shownPattern, int seconds) {
  return PressUntil(
      display, titlePattern, keys, [&] { return !VisibleWindows(display, shownPattern).empty(); }, seconds);
}

bool PressUntilClosed(const std::string& display, const std::string& titlePattern, const std::string& keys,
                      int seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::string> windows;
  if (!WaitUntil([&] { return !(windows = VisibleWindows(display, titlePattern)).empty(); }, deadline)) return false;
  // The id is kept because another window with a matching title may stay open or appear.
  const std::string window = windows.front();
  const auto closed = [&] {
    const std::vector<std::string> now = VisibleWindows(display, titlePattern);
    return std::find(now.begin(), now.end(), window) == now.end();
  };
  // Cut to whole seconds but kept at 1 or more: 12.7 s left gives 12, and 0.4 s gives 1.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count();
  return PressUntil(display, titlePattern, keys, closed, static_cast<int>(std::max<long long>(left, 1)));
}

}  // namespace testsupport
