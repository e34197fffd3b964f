// UI side effects that model code asks for (message boxes, file selectors, wait cursor, busy state).
//
// The UI installs an implementation at start-up; until then every hook does nothing and answers its
// neutral value. A hook called off the thread that installed the implementation also does nothing.
#pragma once

#include <string>
#include <vector>

#include "include/progress_ops.h"

namespace platform {

class UiHooks {
 public:
  virtual ~UiHooks() = default;

  // The suite's message box: shows the buttons whose flags are set; returns the modal result (0 when
  // nothing was shown).
  virtual int MessageBox(const std::string& caption, const std::string& text, bool yes, bool ok, bool no);
  // The file selector in open mode; the chosen paths, or none when the user cancels.
  virtual std::vector<std::string> ShowOpenDialog(const std::string& folder, const std::string& fileName,
                                                  const std::string& title, const std::string& defaultExtension,
                                                  const std::string& filter);
  // The file selector in save mode; the chosen path, or empty text when the user cancels.
  virtual std::string ShowSaveDialog(const std::string& folder, const std::string& fileName,
                                     const std::string& title, const std::string& defaultExtension,
                                     const std::string& filter);
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // The main frame's busy animation: started when the options that enable it are applied, stopped
  // otherwise.
  virtual void SetBusyAnimation(bool running) { (void)running; }
  // Busy nesting: the first level switches the progress bar to busy, the last one back to idle.
  virtual void BusyStateChanged(bool busy) { (void)busy; }
  // The main window's progress table (status text and progress bar); null shows nothing.
  virtual const ProgressOps* MainWindowProgress() { return nullptr; }
  // The main window's table for one load: its step also asks to stop once the user has pressed Escape in one
  // of the program's windows since this call, so that a long load can be stopped.
  virtual const ProgressOps* LoadingProgress() { return MainWindowProgress(); }
  // The drawing-tool palette's "Undo/Redo Info" button: enabled while at least one picture undo stack exists.
  virtual void EnableUndoInfoButton(bool enable) { (void)enable; }
};

// Installs the UI's hooks (null restores the silent defaults); remembers the calling thread.
void InstallUiHooks(UiHooks* hooks);
// The installed hooks on the installing thread, the silent defaults anywhere else.
UiHooks& Ui();

// Busy nesting counter of the main program: BeginBusy answers the new level.
int BeginBusy();
void EndBusy();
int BusyLevel();

// Busy state for the life of a scope, when asked for.
class BusyScope {
 public:
  explicit BusyScope(bool on = true) : on_(on) {
    if (on_) BeginBusy();
  }
  ~BusyScope() {
    if (on_) EndBusy();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool on_;
};

// Wait cursor for the life of a scope.
class WaitCursorScope {
 public:
  WaitCursorScope() { Ui().BeginWaitCursor(); }
  ~WaitCursorScope() { Ui().EndWaitCursor(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace platform
