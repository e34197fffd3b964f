#include "app/shell/termination_signal.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "app/shell/commands.h"
#include "app/shell/main_frame.h"

namespace {

int gSignalPipe[2] = {-1, -1};
volatile sig_atomic_t gStartingUp = 1;
std::atomic<bool> gTerminationRequested = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");

void OnSignal(int number) {
  if (gStartingUp != 0) _exit(128 + number);
  gTerminationRequested = true;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(gSignalPipe[1], &byte, 1);
}

}  // namespace

void EndProgram() {
  // A modal dialog runs its own loop inside the code that opened it, often on that code's stack with
  // the main window as parent: closing the main window under it would destroy the dialog twice. The
  // dialog is cancelled first and the close waits until its loop has returned.
  if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    modal->done(QDialog::Rejected);
    QTimer::singleShot(0, qApp, [] { EndProgram(); });
    return;
  }
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) {
    QApplication::quit();
    return;
  }
  // As the user's Exit does: every document drops its selection, then the main window closes.
  if (!RunCommand(kCmdExit)) frame->close();
  // The user may keep the program at a document's question.
  if (MainFrame() == frame && frame->isVisible()) gTerminationRequested = false;
}

bool TerminationRequested() { return gTerminationRequested; }

void EndStartup() { gStartingUp = 0; }

void InstallTerminationHandler() {
  if (gSignalPipe[0] >= 0 || pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char buffer[16];
    while (read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
    }
    EndProgram();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
