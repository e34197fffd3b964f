// The add-on branches of the explorer tree: "Plug-ins" with its Loaders, Savers, Filters and Generators,
// and "Applications", each listing the modules of the module list that have commands of that kind.
#pragma once

#include <QString>

#include <cstdint>

class CVyxDirTree;
class ModuleRecord;
class QTreeWidgetItem;

// Item kinds of the explorer tree that these branches use.
enum ExplorerItemKind {
  kItemBranch = 10,
  kItemDocument = 100,
  kItemHelpTopic = 101,
  kItemProgram = 103,
  kItemModuleCommand = 1000,
};

// Theme pictures of the branches.
enum ExplorerImage {
  kImageSavers = 3000,
  kImageLoaders = 3003,
  kImageWebLinks = 3004,
  kImageClosedFolder = 3005,
  kImageOpenFolder = 3006,
  kImageHelpPage = 3007,
  kImageDocumentsSelected = 3008,
  kImageDocuments = 3009,
  kImageOpenDocument = 3010,
  kImagePlugins = 3011,
  kImageWebLink = 3012,
  kImageApplications = 3013,
  kImageGenerators = 3014,
};

// Adds a theme picture to the tree's images; -1 without a theme.
int AddThemeImage(CVyxDirTree* tree, int key);
// Adds the module under the parent with its commands of the kind, in command order; nothing when it has
// none. The module's item shows `moduleImage`, its commands `image`; filters show the module file's own
// icon for both.
void AddModuleToTree(CVyxDirTree* tree, ModuleRecord* record, uint32_t kind, QTreeWidgetItem* parent, int image,
                     int moduleImage);
// Adds the two roots with every module of the list.
void AddModuleBranches(CVyxDirTree* tree);
