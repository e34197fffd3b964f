/*
 * Connects the add-on functions to the application by filling the hooks of the shared Seams()
 * object. Nothing is registered or loaded here; the work happens when the application calls a
 * hook.
 */
#include "app/program/addon_host.h"

#include "app/addon_host/addon_registration.h"
#include "app/shell/commands.h"
#include "app/explorer/explorer_bar.h"
#include "app/shell/help_system.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/orvexky_app.h"
#include "vyx/dir_tree.h"

namespace {

// Runs as the frameCreated hook, because the explorer bar needs an existing frame.
void AddExplorer(CMainFrame* frame) {
  CreateExplorerBar(frame);
  RegisterCommand(kCmdHelpContents, {[] { ShowHelp("orvexky.hlp", 0, "../index.htm"); }, {}});
}

}  // namespace

CVyxDirTree* ExplorerTree() { return ExplorerBarTree(); }

void InstallAddonHost() {
  HostSeams& seams = Seams();
  seams.runStartupRegistration = RunStartupRegistration;
  seams.loadHelpSettings = [] { LoadHelpSettings(); };
  seams.loadModuleLists = LoadProgramModuleLists;
  seams.freeModuleLists = FreeModuleList;
  seams.registerCompositionFileTypes = RegisterCompositionFileTypes;
  seams.frameCreated = AddExplorer;
}
