/*
 * Turns SIGTERM and SIGINT into an ordinary close of the main window by passing a byte through a
 * pipe to the Qt event loop.
 */
#include "app/termination_signal.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "app/main_frame.h"

namespace {

int gSignalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions; write is one, Qt calls are not.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
}

}  // namespace

void InstallTerminationHandler() {
  // A second call returns here. Non-blocking ends keep the handler from stalling on a full pipe
  // and let the drain loop below finish.
  if (gSignalPipe[0] >= 0 || pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char buffer[16];
    // Emptying the pipe merges several signals into one close request and stops the notifier from
    // firing again for old bytes.
    while (read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (CMainFrame* frame = MainFrame())
      frame->close();
    else
      QApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
