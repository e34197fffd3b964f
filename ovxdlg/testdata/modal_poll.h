// Acting on a modal window once its run has started: the click or call that opens it blocks its caller,
// so a timer polls for it. Shared by the dialog tests and by the tests that answer the colour selector.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Hands the next visible modal window other than `besides` to `act`. One that a failed expectation
// leaves open is closed after a while rather than hang the test.
inline void PollForModal(QWidget* besides, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, besides, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == besides || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    QTimer::singleShot(20000, modal, [watched = QPointer<QWidget>(modal)] {
      if (watched == nullptr || !watched->isVisible()) return;
      ADD_FAILURE() << "a dialog was left open";
      watched->close();
    });
    act(modal);
  });
  timer->start();
}
