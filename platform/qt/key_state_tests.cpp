#include "platform/qt/key_state.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/qt/x_test_application.h"
#include "testsupport/outside_tools.h"

namespace key_state_tests {

// A key held on the X server (pressed by xdotool, as a user would) is seen without any event being handled.
TEST(KeyState, EscapeIsSeenWhileHeldAndNotOnceReleased) {
  // The application's display is the one the tools reach through DISPLAY.
  ASSERT_FALSE(platform_qt_test::XTestDisplay().empty()) << "Xvfb did not start";
  const std::string xdotool = "xdotool ";
  EXPECT_FALSE(platform::EscapeKeyHeld());
  ASSERT_EQ(testsupport::RunTool(xdotool + "keydown Escape"), 0);
  EXPECT_TRUE(platform::EscapeKeyHeld());
  ASSERT_EQ(testsupport::RunTool(xdotool + "keyup Escape"), 0);
  EXPECT_FALSE(platform::EscapeKeyHeld());
  // Another key held is not Escape.
  ASSERT_EQ(testsupport::RunTool(xdotool + "keydown a"), 0);
  EXPECT_FALSE(platform::EscapeKeyHeld());
  ASSERT_EQ(testsupport::RunTool(xdotool + "keyup a"), 0);
}

}  // namespace key_state_tests
