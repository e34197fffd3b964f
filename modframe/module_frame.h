// The frame every extension module is built on: the module-wide state, the init sequence that prepares
// the module at each load, and the internal-error guard around each command entry.
#pragma once

#include <span>
#include <string>

#include "include/host_call.h"
#include "picture/options.h"

// One help topic a module publishes at init.
struct ModuleHelpTopic {
  const char* title;     // "1. Table Of Content": the number keeps the menu order
  const char* helpFile;  // the module's .hlp file
  int topic;
  const char* page;  // HTML page under the help folder, forward slashes
};

struct ModuleFrameSpec {
  const char* name;         // the header's name: the settings and help sub-key
  int defaultPatternSize;   // the checker cell size while the host has stored none
  std::span<const ModuleHelpTopic> topics;
  const char* helpFamily = nullptr;  // the family the help topics are listed under; null: the name
};

// The call record of the command that opened the module's current window; null outside such a command.
extern HostCall* CurrentHostCall;

// The module's copy of the host options, read at init.
OptionsRecord& ModuleOptions();
// The module's name as the header gives it.
const std::string& ModuleName();
void SetModuleName(const std::string& name);

// Runs the shared init steps: fresh module state, the host options, the theme library (on failure the
// user is told "Cannot Load Thematic Library." and the answer is 0, nothing further done), help settings,
// system fonts, the shared dialogs library and the module's help topics. 1 when ready.
int RunModuleInit(const ModuleFrameSpec& spec);

// Shows the guard's report; the default shows it through the shared dialogs library's message box.
using FaultReporter = void (*)(const char* caption, const char* text);
void SetFaultReporter(FaultReporter reporter);
// The report's text.
std::string FaultscopeText();

// Runs a command entry's body. An exception escaping it is reported once per loaded module (later ones
// silently) and the entry answers 0.
int RunGuarded(HostCall* call, int (*body)(HostCall* call));
