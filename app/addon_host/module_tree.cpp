/*
 * Fills the explorer tree from the module list. The plug-in branches are made first, so that the
 * single pass over the modules can hand each branch's item and image index to the helper that adds
 * one module for one command kind. Programs are added directly in that same pass. The command
 * items are handed raw pointers to commands that the module records hold.
 */
#include "app/addon_host/module_tree.h"

#include <QTreeWidgetItem>

#include "app/addon_host/module_manager.h"
#include "picture/picture.h"
#include "vyx/dir_tree.h"
#include "vyx/file_icons.h"
#include "vyx/theme_client.h"

int AddThemeImage(CVyxDirTree* tree, int key) {
  CPicture picture;
  return CopyThemePicture(key, &picture) ? tree->AddImage(picture) : -1;
}

void AddModuleToTree(CVyxDirTree* tree, ModuleRecord* record, uint32_t kind, QTreeWidgetItem* parent, int image,
                     int moduleImage) {
  if (!record->HasCommandKind(kind)) return;
  int commandImage = image;
  // The icon is fetched only while the record has none, then kept there for later calls; if it
  // stays null, the images passed in are used.
  if (kind == kCommandFilter || kind == kCommandPluginFilter) {
    if (record->icon.isNull()) record->icon = GetFileIcon(record->path);
    if (!record->icon.isNull()) moduleImage = commandImage = tree->AddIcon(record->icon);
  }
  DirTreeRecord* module = tree->AddItem(QString::fromStdString(record->Name()), parent, moduleImage, moduleImage,
                                        kItemBranch, nullptr, 0);
  int index = 0;
  // The index moves past each command found until FindCommand answers null.
  for (CModuleCommand* command; (command = record->FindCommand(kind, index)) != nullptr; ++index) {
    tree->AddItem(QString::fromStdString(command->Text()), module->item, commandImage, commandImage,
                  kItemModuleCommand, command, 0);
  }
}

void AddModuleBranches(CVyxDirTree* tree) {
  const int plugins = AddThemeImage(tree, kImagePlugins);
  QTreeWidgetItem* root = tree->AddItem("Plug-ins", nullptr, plugins, plugins, kItemBranch, nullptr, 0)->item;
  struct Branch {
    const char* label;
    int image;
    QTreeWidgetItem* item = nullptr;
  };
  Branch branches[] = {{"Loaders", kImageLoaders}, {"Savers", kImageSavers}, {"Filters", kImagePlugins},
                       {"Generators", kImageGenerators}};
  for (Branch& branch : branches) {
    const int image = AddThemeImage(tree, branch.image);
    branch.item = tree->AddItem(branch.label, root, image, image, kItemBranch, nullptr, 0)->item;
    // From here on the field holds the tree's image index instead of the theme key, which is what
    // the module loop passes on.
    branch.image = image;
  }
  const int applicationsImage = AddThemeImage(tree, kImageApplications);
  QTreeWidgetItem* applications =
      tree->AddItem("Applications", nullptr, applicationsImage, applicationsImage, kItemBranch, nullptr, 0)->item;
  for (const auto& record : ModuleList()) {
    const uint32_t kinds[] = {kCommandLoader, kCommandSaver, kCommandFilter, kCommandPluginFilter, kCommandGenerator};
    // Runs parallel to `kinds`: both filter kinds map to 2, Filters, so a module having both gets
    // two items there.
    const int branchOf[] = {0, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
      const Branch& branch = branches[branchOf[i]];
      AddModuleToTree(tree, record.get(), kinds[i], branch.item, branch.image, plugins);
    }
    // Asked once, so a module adds at most one program item.
    int index = 0;
    if (CModuleCommand* program = record->FindCommand(kCommandProgram, index)) {
      const QIcon icon = GetFileIcon(program->ProgramPath());
      const int image = icon.isNull() ? applicationsImage : tree->AddIcon(icon);
      tree->AddItem(QString::fromStdString(program->Text()), applications, image, image, kItemProgram, program, 0);
    }
  }
}
