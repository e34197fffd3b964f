/*
 * Filters the events of the whole application and turns input and window changes into calls of two
 * callbacks. Input is reported at once, while updates are queued and merged through `pending_`.
 */
#include "app/shell/activity_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// A window of the program shown or hidden; tool tips (and the zoom animations' outlines) change nothing.
bool IsWindowShownOrHidden(const QObject* watched, QEvent::Type type) {
  if (type != QEvent::Show && type != QEvent::Hide) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  return widget != nullptr && widget->isWindow() && widget->windowType() != Qt::ToolTip;
}

}  // namespace

CActivityWatch::CActivityWatch(QObject* parent, std::function<void()> update, std::function<void()> input)
    : QObject(parent), update_(std::move(update)), input_(std::move(input)) {
  // The application object must already exist, as the filter is installed on it.
  QCoreApplication::instance()->installEventFilter(this);
}

void CActivityWatch::RequestUpdate() {
  if (pending_) return;
  pending_ = true;
  // Queued with this object as context, so the call is dropped if the watch is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the callback runs, so a request made during the update queues another one
        // instead of being lost.
        pending_ = false;
        if (update_) update_();
      },
      Qt::QueuedConnection);
}

bool CActivityWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsInput(type)) {
    if (input_) input_();
    RequestUpdate();
  } else if (IsWindowShownOrHidden(watched, type)) {
    RequestUpdate();
  }
  // Events are observed and never consumed, so they still reach their receivers.
  return false;
}
