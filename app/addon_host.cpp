/*
 * Fills the hooks in Seams() with the add-on code's functions and builds the explorer dock.
 * InstallAddonHost only stores the functions, so nothing is registered, loaded or shown until the
 * holder of the hooks calls them. The frameCreated hook leads to AddExplorer, which fills the
 * tree, registers two commands and publishes the tree through g_tree. From then on a double click
 * goes to RunTreeItem, which picks the way to run the command by its kind.
 */
#include "app/addon_host.h"

#include <QDockWidget>
#include <QTreeWidgetItem>

#include "app/addon_registration.h"
#include "app/commands.h"
#include "app/filters_dlg.h"
#include "app/help_system.h"
#include "app/loader_commands.h"
#include "app/host_services.h"
#include "app/main_frame.h"
#include "app/module_call.h"
#include "app/module_manager.h"
#include "app/module_tree.h"
#include "app/orvexky_app.h"
#include "vyx/dir_tree.h"

namespace {

// Does not own the tree: the dock does, and the destroyed handler in AddExplorer resets this.
CVyxDirTree* g_tree = nullptr;

// A double click on a command runs it: companion programs start, filters apply to the active picture,
// loaders ask for files, generators make a new document and the savers that choose their own files write
// the active picture.
void RunTreeItem(CVyxDirTree* tree, QTreeWidgetItem* item) {
  const int kind = tree->GetItemKind(item);
  if (kind != kItemProgram && kind != kItemModuleCommand) return;
  // The item holds an untyped pointer and the cast checks nothing, so IsModuleCommand has to
  // accept it before the first use.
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
  } else if (command->Kind() == kCommandSaver && DocumentHost() != nullptr) {
    RunPathlessSaver(*command, DocumentHost()->ActiveDocument());
  }
}

void AddExplorer(CMainFrame* frame) {
  auto* dock = new QDockWidget("Orvex Ky Explorer", frame);
  dock->setObjectName("ExplorerBar");
  auto* tree = new CVyxDirTree(dock);
  tree->setObjectName("ExplorerTree");
  tree->setHeaderHidden(true);
  AddModuleBranches(tree);
  tree->expandAll();
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                   [tree](QTreeWidgetItem* item) { RunTreeItem(tree, item); });
  // At this signal only the QObject part of the tree is left, so the handler just compares the
  // address. The comparison keeps a newer tree's pointer from being cleared.
  QObject::connect(tree, &QObject::destroyed, [tree] {
    if (g_tree == tree) g_tree = nullptr;
  });
  dock->setWidget(tree);
  frame->addDockWidget(Qt::LeftDockWidgetArea, dock);
  g_tree = tree;
  RegisterCommand(kCmdHelpContents, {[] { ShowHelp("orvexky.hlp", 0, "../index.htm"); }, {}});
  RegisterCommand(kCmdExplorerBar, {[dock] { dock->setVisible(!dock->isVisible()); },
                                    [dock] { return CommandState{true, dock->isVisible()}; }});
}

}  // namespace

// Null until the frame hook has run and again once the tree is destroyed, so callers have to
// check.
CVyxDirTree* ExplorerTree() { return g_tree; }

void InstallAddonHost() {
  HostSeams& seams = Seams();
  seams.runStartupRegistration = RunStartupRegistration;
  seams.loadHelpSettings = [] { LoadHelpSettings(); };
  seams.loadModuleLists = LoadProgramModuleLists;
  seams.freeModuleLists = FreeModuleList;
  seams.registerCompositionFileTypes = RegisterCompositionFileTypes;
  seams.frameCreated = AddExplorer;
}
