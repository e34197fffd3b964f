// What the control tests share: a settings store of their own, the suite's theme bound, a window built
// from a template that records its commands and value changes, and synthetic mouse input.
#pragma once

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/system_look.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/theme_client.h"
#include "vyx/vyx_window.h"

namespace vyx_test {

class ControlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile",
                        std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm");
    ASSERT_EQ(Theme().Load(kDefaultThemePath), 1);
    InitThemeColors(1);
  }
  void TearDown() override {
    Theme().Free();
    AppliedWindowOptions = WindowOptions{};
  }
  testsupport::TempSettingsStore store_;
};

// A window of a template that keeps every command and every value change it hears of.
class CRecordingWindow : public CVyxWindow {
 public:
  explicit CRecordingWindow(const DialogTemplate* dialog) : CVyxWindow(dialog, nullptr) {}
  std::vector<int> commands;
  std::vector<QWidget*> changes;

  void OnValueChanged(QWidget* control) override { changes.push_back(control); }

 protected:
  void OnCommand(int id) override { commands.push_back(id); }
};

template <typename T>
T* Control(const CVyxWindow& window, int id) {
  T* control = dynamic_cast<T*>(window.GetDlgItem(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

// Sends one mouse event to the widget at a point of its own.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
inline void Drag(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
inline void Release(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
inline void DoubleClick(QWidget* w, QPoint at) {
  SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
}

}  // namespace vyx_test
