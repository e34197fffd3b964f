// Driving a modal window from a test: an action run once the window is up, and a click of one of its
// buttons by control id.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "vyx/dialog_template.h"

namespace modal_test {

// Runs `drive` on the active modal window once the event loop has shown it.
inline void WhenModal(std::function<void(QWidget*)> drive) {
  QTimer::singleShot(0, [drive] {
    if (QWidget* window = QApplication::activeModalWidget()) drive(window);
  });
}

// Clicks the window's button with that control id; a failure when there is none.
inline void Click(QWidget* window, int id) {
  auto* button = qobject_cast<QAbstractButton*>(FindControl(window, id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

}  // namespace modal_test
