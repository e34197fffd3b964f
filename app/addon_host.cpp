#include "app/addon_host.h"

#include "app/addon_registration.h"
#include "app/commands.h"
#include "app/explorer_bar.h"
#include "app/help_system.h"
<<<<<<< HEAD
=======
#include "app/loader_commands.h"
#include "app/host_services.h"
#include "app/main_frame.h"
#include "app/module_call.h"
>>>>>>> main
#include "app/module_manager.h"
#include "app/orvexky_app.h"
#include "vyx/dir_tree.h"

namespace {

<<<<<<< HEAD
=======
CVyxDirTree* g_tree = nullptr;

// A double click on a command runs it: companion programs start, filters apply to the active picture,
// loaders ask for files and generators make a new document.
void RunTreeItem(CVyxDirTree* tree, QTreeWidgetItem* item) {
  const int kind = tree->GetItemKind(item);
  if (kind != kItemProgram && kind != kItemModuleCommand) return;
  auto* command = static_cast<CModuleCommand*>(tree->GetItemObject(item));
  if (!IsModuleCommand(command)) return;
  if (command->Kind() == kCommandProgram) {
    command->Run(nullptr);
  } else if (command->Kind() == kCommandFilter && DocumentHost() != nullptr) {
    ApplyModuleCommand(*command, DocumentHost()->ActiveDocument());
  } else if (command->Kind() == kCommandPluginFilter && DocumentHost() != nullptr) {
    RunFilterPluginCommand(*command, DocumentHost()->ActiveDocument(), tree->window());
  } else if (command->Kind() == kCommandLoader || command->Kind() == kCommandGenerator) {
    RunLoaderCommand(*command, true);
  }
}

>>>>>>> main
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
