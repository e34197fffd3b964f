// The setup program's run: the splash over the desktop, the main dialog, the closing wipe, and the start
// of the installed program when the user asked for it.
#pragma once

#include <string>

#include "platform/ui_hooks.h"

// Message boxes of the setup as Qt message boxes.
class CSetupUiHooks : public platform::UiHooks {
 public:
  int MessageBox(const std::string& caption, const std::string& text, bool yes, bool ok, bool no) override;
};

class CSetupApp {
 public:
  // Runs the whole setup from the folder that holds the install script; answers the program's exit code:
  // 1 when the installation left something undone or the program it installed cannot be started (told in
  // a box), else 0.
  int Run(const std::string& setupFolder);
};

// Starts the installed program without waiting, in its own folder; 0 when it is not there or cannot be
// started, with the reason in `why` when asked for.
int StartInstalledProgram(const std::string& program, std::string* why = nullptr);
