// For the tests of the platform's Qt services: an X server of the test program's own (Xvfb) and the Qt
// application on it, both made on first use and kept for the program's life.
#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include "testsupport/own_x_server.h"

namespace platform_qt_test {

// The server's display (":N"), empty when no server came up; the application exists when it did.
inline const std::string& XTestDisplay() {
  static testsupport::OwnXServer server("320x240x24");
  static const bool started = [] {
    if (server.Display().empty()) return false;
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
    return true;
  }();
  (void)started;
  return server.Display();
}

}  // namespace platform_qt_test
