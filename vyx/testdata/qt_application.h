// One QApplication for a test program, on the offscreen platform unless the environment names one. It
// lives until the process ends: destroying it among the other statics at exit would run Qt's own
// clean-up out of order.
#pragma once

#include <QApplication>

inline QApplication& TestApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vyx_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}
