// Keys pressed into the windows of a test's own X server with xdotool, as a user presses them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The ids of the visible windows whose title matches the pattern (an extended regular expression).
std::vector<std::string> VisibleWindows(const std::string& display, const std::string& titlePattern);

// Presses the keys in the window whose title matches until `done` holds. A press that reaches a window
// still settling after it was mapped is lost, so the keys go again each time `done` has not come within
// two seconds; a press into a window that a modal one now blocks changes nothing. False when no such
// window came or `done` did not hold within the time.
bool PressUntil(const std::string& display, const std::string& titlePattern, const std::string& keys,
                const std::function<bool()>& done, int seconds = 40);

// Presses the keys in the window whose title matches until a window whose title matches `shownPattern`
// is visible.
bool PressUntilShown(const std::string& display, const std::string& titlePattern, const std::string& keys,
                     const std::string& shownPattern, int seconds = 40);

// Presses the keys in the window whose title matches until that window has closed.
bool PressUntilClosed(const std::string& display, const std::string& titlePattern, const std::string& keys,
                      int seconds = 40);

}  // namespace testsupport
