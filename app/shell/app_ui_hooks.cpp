/*
 * Connects the UI requests of the model and engine code to the main window's widgets. One hooks
 * object hands out two progress tables that share the range and text functions and differ in the
 * step: the loading one can tell its caller to stop. Progress calls made off the user-interface
 * thread change nothing on screen.
 */
#include "app/shell/app_ui_hooks.h"

#include <QApplication>

#include "include/ovx_dialogs.h"
#include "app/shell/main_frame.h"
#include "app/shell/progress_bar.h"
#include "app/shell/ui_thread.h"
#include "platform/qt/load_stop.h"
#include "platform/ui_hooks.h"

namespace {

// The main window's progress bar, or null off the user-interface thread, where it is never touched.
CProgressBar* ProgressBarHere() { return OnUiThread() ? MainProgressBar() : nullptr; }

void ProgressRange(int first, int last) {
  if (CProgressBar* bar = ProgressBarHere()) bar->SetProgressRange(first, last);
}

// Returns 1 even when there is no bar to move, so the work goes on without one.
int ProgressStep(int position) {
  if (CProgressBar* bar = ProgressBarHere()) bar->SetProgressPos(position);
  return 1;
}

void ProgressText(const char* text, const char*) {
  if (CProgressBar* bar = ProgressBarHere()) bar->SetStatusText(text != nullptr ? text : "");
}

const ProgressOps kMainWindowProgress = {ProgressRange, ProgressStep, ProgressText};

// A load's step also tells whether the user has pressed Escape in one of the program's windows.
int LoadingStep(int position) {
  ProgressStep(position);
  // 0 asks the loader to stop and 1 to carry on; the bar is moved in both cases.
  return platform::LoadStopRequested() ? 0 : 1;
}

const ProgressOps kLoadingProgress = {ProgressRange, LoadingStep, ProgressText};

class CAppUiHooks : public platform::UiHooks {
 public:
  int MessageBox(const std::string& caption, const std::string& text, bool yes, bool ok, bool no) override {
    // An empty caption is passed on as null.
    return ovxDlgMessageBox(caption.empty() ? nullptr : caption.c_str(), text.c_str(), yes, ok, no);
  }
  // Qt keeps override cursors on a stack, so every begin needs its matching end.
  void BeginWaitCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
  void EndWaitCursor() override { QApplication::restoreOverrideCursor(); }
  void SetBusyAnimation(bool running) override {
    if (CMainFrame* frame = MainFrame()) running ? frame->StartAnimation() : frame->StopAnimation();
  }
  void BusyStateChanged(bool busy) override {
    if (CProgressBar* bar = MainProgressBar()) bar->SetBusy(busy);
    if (!busy) platform::EndStoppableLoads();
  }
  const ProgressOps* MainWindowProgress() override { return &kMainWindowProgress; }
  const ProgressOps* LoadingProgress() override {
    // Asking for the table also begins a stoppable load, so fetch it once per load.
    // BusyStateChanged(false) ends such loads.
    platform::BeginStoppableLoad();
    return &kLoadingProgress;
  }
};

// Static storage, so the installed pointer stays valid while the program runs.
CAppUiHooks gHooks;

}  // namespace

void InstallAppUiHooks(bool install) { platform::InstallUiHooks(install ? &gHooks : nullptr); }
