// One QApplication for a test program, on the offscreen platform unless the environment names one.
#pragma once

#include <QApplication>

inline QApplication& TestApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vyx_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}
