// The explorer bar: the main window's dockable side panel ("Orvex Ky Explorer") with one tree that shows
// the installed add-ons by kind, the desktop with the machine's folders and files, the help topics, the
// web links, the open documents and the companion programs. A double click runs what an item stands
// for; folders and files drag to other programs and have a menu of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vyx/dir_tree.h"

class CMainFrame;
class QDockWidget;
class QMenu;

// One help or web-link item: the help file, page or address and its topic number.
struct HelpItem {
  std::string file;
  int topic = 0;
};

class CExplorerTree : public CVyxDirTree {
 public:
  static constexpr int kTreeId = 1002;

  explicit CExplorerTree(QWidget* parent = nullptr);
  ~CExplorerTree() override;

  // Fills the roots in their order: Plug-ins with the modules, the desktop, Help, www, Documents and
  // Applications; then the drives under the desktop.
  void Fill();
  // Adds the registry list of help topics or web links below the parent, a folder for every key without
  // a help file; topics whose target is not available are left out.
  void AddHelpBranch(QTreeWidgetItem* parent, const std::string& keyPath, int folderImage, int pageImage);
  // The Documents branch lists the open documents again under their present titles.
  void ListDocuments();
  // Runs what the item stands for (a double click).
  void RunItem(QTreeWidgetItem* item);
  // The menu of a folder or file item (Open, Open in Orvex Ky, Properties), its commands going to the main
  // frame; null for other items.
  std::unique_ptr<QMenu> MakeItemMenu(QTreeWidgetItem* item);
  const std::vector<HelpItem>& HelpItems() const { return helpItems_; }
  QTreeWidgetItem* DocumentsBranch() const { return documents_; }
  QTreeWidgetItem* DesktopRoot() const { return desktop_; }

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::vector<HelpItem> helpItems_;
  QTreeWidgetItem* desktop_ = nullptr;
  QTreeWidgetItem* documents_ = nullptr;
  int documentImage_ = -1;
};

// Makes the bar in the frame's left dock area with its tree filled, and its commands; answers the bar.
QDockWidget* CreateExplorerBar(CMainFrame* frame);
// The bar's tree, or null before the bar exists.
CExplorerTree* ExplorerBarTree();
// The path of the tree's selected folder or file; empty for other items.
std::string SelectedExplorerPath();
