/*
 * Routes the platform layer's user-interface callbacks to the Qt application: message boxes, the
 * wait cursor, the busy animation and progress reports. The frame and the progress bar are looked
 * up afresh on each call, so reports made while there is none are dropped. One static object
 * serves as the hooks, and installing or withdrawing them only passes its address or null.
 */
#include "app/app_ui_hooks.h"

#include <QApplication>

#include "include/ovx_dialogs.h"
#include "app/main_frame.h"
#include "app/progress_bar.h"
#include "platform/ui_hooks.h"

namespace {

void ProgressRange(int first, int last) {
  if (CProgressBar* bar = MainProgressBar()) bar->SetProgressRange(first, last);
}

int ProgressStep(int position) {
  if (CProgressBar* bar = MainProgressBar()) bar->SetProgressPos(position);
  // The result is 1 with or without a bar.
  return 1;
}

void ProgressText(const char* text, const char*) {
  if (CProgressBar* bar = MainProgressBar()) bar->SetStatusText(text != nullptr ? text : "");
}

const ProgressOps kMainWindowProgress = {ProgressRange, ProgressStep, ProgressText};

class CAppUiHooks : public platform::UiHooks {
 public:
  int MessageBox(const std::string& caption, const std::string& text, bool yes, bool ok, bool no) override {
    return ovxDlgMessageBox(caption.empty() ? nullptr : caption.c_str(), text.c_str(), yes, ok, no);
  }
  // Qt stacks override cursors, so each begin needs its own end.
  void BeginWaitCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
  void EndWaitCursor() override { QApplication::restoreOverrideCursor(); }
  void SetBusyAnimation(bool running) override {
    if (CMainFrame* frame = MainFrame()) running ? frame->StartAnimation() : frame->StopAnimation();
  }
  void BusyStateChanged(bool busy) override {
    if (CProgressBar* bar = MainProgressBar()) bar->SetBusy(busy);
  }
  const ProgressOps* MainWindowProgress() override { return &kMainWindowProgress; }
};

CAppUiHooks gHooks;

}  // namespace

void InstallAppUiHooks(bool install) { platform::InstallUiHooks(install ? &gHooks : nullptr); }
