// Whether the caller runs on the user-interface thread: the application's thread, or any thread before
// an application exists. Windows, documents and the host's progress bar are touched from there only.
#pragma once

#include <QCoreApplication>
#include <QThread>

inline bool OnUiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application == nullptr || QThread::currentThread() == application->thread();
}
