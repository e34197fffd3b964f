/*
 * Builds the side panel's tree and runs what its items stand for. CreateExplorerBar makes the dock
 * and the tree, records the tree in g_tree, fills it, and then registers the listener and the
 * commands that work through that pointer. Every item carries a kind and an object pointer, and
 * RunItem picks the action by the kind. The meaning of the pointer depends on the kind: a
 * document, a module command, or an index into helpItems_. Documents and module commands can
 * disappear while their items remain, so those pointers are looked up before they are used.
 */
#include "app/explorer/explorer_bar.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <cstdint>

#include "app/shell/commands.h"
#include "app/shell/document_list.h"
#include "app/filter_host/filters_dlg.h"
#include "app/shell/help_system.h"
#include "app/addon_host/loader_commands.h"
#include "app/addon_host/host_services.h"
#include "app/shell/main_frame.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "app/addon_host/module_tree.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_documents.h"
#include "app/desktop/shell_integration.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/registry_store.h"
#include "vyx/dialog_template.h"
#include "vyx/file_drag.h"
#include "vyx/file_icons.h"
#include "vyx/folder_listing.h"
#include "vyx/help_opener.h"

namespace {

constexpr const char* kDesktopNameKey = "CLSID\\{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\";
constexpr const char* kDesktopIconKey = "CLSID\\{9E56BE61-C50F-11CF-9A2C-00A0C90A90CE}\\DefaultIcon\\";
constexpr int kShellDesktopIcon = 15;

// Set by CreateExplorerBar and cleared by the tree's destructor. A tree made directly does not
// appear here, so the commands and SelectedExplorerPath don't see it.
CExplorerTree* g_tree = nullptr;

// The desktop's label and icon as the classes root names them.
QString DesktopLabel() {
  const std::string name = ReadRegistryString(RegistryRoot::ClassesRoot, kDesktopNameKey, "", "");
  return QString::fromStdString(name.empty() ? "Desktop" : name);
}

QIcon DesktopIcon() {
  // A missing value falls back to the text "Explorer.exe,0"; if the text yields no icon, the
  // numbered shell32 icon takes its place.
  const std::string text = ReadRegistryString(RegistryRoot::ClassesRoot, kDesktopIconKey, "", "Explorer.exe,0");
  QIcon icon = ExtractIconFromText(text);
  if (icon.isNull()) icon = GetShell32Icon(kShellDesktopIcon);
  return icon;
}

bool IsFolderOrFile(int kind) { return kind == kEntryFolder || kind == kEntryFile; }

// A module command of the item that still belongs to a module record, or null.
CModuleCommand* LiveCommand(const CVyxDirTree* tree, const QTreeWidgetItem* item) {
  // The cast does not read the object, so a stale pointer does no harm here. IsModuleCommand has
  // to accept it before anyone dereferences it.
  auto* command = static_cast<CModuleCommand*>(tree->GetItemObject(item));
  return IsModuleCommand(command) ? command : nullptr;
}

void RunCommandItem(CModuleCommand& command, QWidget* parent) {
  // The document is null without a host or an active document. Both filter kinds then do nothing,
  // while savers, programs, loaders and generators run without one.
  CServiceDocument* document = DocumentHost() != nullptr ? DocumentHost()->ActiveDocument() : nullptr;
  switch (command.Kind()) {
    case kCommandSaver: RunSaverCommand(command, true); break;
    case kCommandFilter:
      if (document != nullptr) ApplyModuleCommand(command, document);
      break;
    case kCommandProgram: command.Run(nullptr); break;
    case kCommandPluginFilter:
      if (document != nullptr) RunFilterPluginCommand(command, document, parent);
      break;
    case kCommandLoader:
    case kCommandGenerator: RunLoaderCommand(command, true); break;
    default: break;
  }
}

}  // namespace

CExplorerTree::CExplorerTree(QWidget* parent) : CVyxDirTree(parent) {
  setProperty(kControlIdProperty, kTreeId);
  setObjectName("ExplorerTree");
  setHeaderHidden(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { RunItem(item); });
}

CExplorerTree::~CExplorerTree() {
  // Another tree may be destroyed while the bar's tree lives on, so only the recorded one clears
  // the pointer.
  if (g_tree == this) g_tree = nullptr;
}

// Expects an empty tree, as nothing is cleared first. The order of the calls sets the order of the
// roots.
void CExplorerTree::Fill() {
  AddModuleBranches(this);
  const int desktopImage = AddIcon(DesktopIcon());
  desktop_ = AddItem(DesktopLabel(), nullptr, desktopImage, desktopImage, kEntryRoot, nullptr, 0)->item;
  // The open folder's image follows the closed one's: a folder item uses both.
  const int closedFolder = AddThemeImage(this, kImageClosedFolder);
  // AddHelpBranch takes the open image to be the closed one plus 1, so no other image may be added
  // between these two: closed 5 means open 6. When the closed image fails, the open one is not
  // tried.
  const int openFolder = closedFolder >= 0 ? AddThemeImage(this, kImageOpenFolder) : -1;
  QTreeWidgetItem* help = AddItem("Help", nullptr, closedFolder, openFolder, kItemBranch, nullptr, 0)->item;
  const int webImage = AddThemeImage(this, kImageWebLinks);
  QTreeWidgetItem* web = AddItem("www", nullptr, webImage, webImage, kItemBranch, nullptr, 0)->item;
  const int documentsImage = AddThemeImage(this, kImageDocuments);
  const int documentsSelected = AddThemeImage(this, kImageDocumentsSelected);
  documents_ = AddItem("Documents", nullptr, documentsImage, documentsSelected, kItemBranch, nullptr, 0)->item;
  // Kept in a member because ListDocuments needs it on later calls too; it must be set before the
  // first call below.
  documentImage_ = AddThemeImage(this, kImageOpenDocument);
  const int pageImage = AddThemeImage(this, kImageHelpPage);
  AddHelpBranch(help, SettingSectionPath("Help"), closedFolder, pageImage);
  AddHelpBranch(web, SettingSectionPath("Internet"), closedFolder, AddThemeImage(this, kImageWebLink));
  FillDrives(desktop_);
  ListDocuments();
  setWindowTitle("Orvex Ky Explorer");
}

// Walks the registry keys recursively; keyPath must end with a backslash because the key's name is
// appended directly. A key with a help file becomes a topic and its subkeys are not visited.
void CExplorerTree::AddHelpBranch(QTreeWidgetItem* parent, const std::string& keyPath, int folderImage,
                                  int pageImage) {
  for (const std::string& key :
       platform::RegistrySubKeys(RegistryRoot::CurrentUser, platform::NormaliseKeyPath(keyPath))) {
    const std::string path = keyPath + key + "\\";
    const std::string file = ReadRegistryString(RegistryRoot::CurrentUser, path, "Help File", "Empty");
    // "Empty" is the default for a missing value, and it marks the key as a folder. "Book 1"
    // without the value becomes a folder, and the keys below it are read in turn.
    if (file == "Empty") {
      QTreeWidgetItem* folder =
          AddItem(QString::fromStdString(key), parent, folderImage, folderImage >= 0 ? folderImage + 1 : -1,
                  kItemBranch, nullptr, 0)->item;
      AddHelpBranch(folder, path, folderImage, pageImage);
    } else if (HelpTargetAvailable(file.c_str())) {
      const int topic = ReadRegistryInt(RegistryRoot::CurrentUser, path, "Topic ID", 0);
      helpItems_.push_back({file, topic});
      // The item stores the index in its pointer field, not an address, since push_back may move
      // the vector's elements. The first topic gets index 0, which is stored as a null pointer.
      void* index = reinterpret_cast<void*>(static_cast<std::uintptr_t>(helpItems_.size() - 1));
      AddItem(QString::fromStdString(key), parent, pageImage, pageImage, kItemHelpTopic, index, 0);
    }
  }
}

void CExplorerTree::ListDocuments() {
  // The branch does not exist until Fill has made it.
  if (documents_ == nullptr) return;
  std::vector<std::pair<COpenDocument*, QString>> listed;
  for (COpenDocument* document : OpenDocuments()) {
    const std::string title = document->Title();
    if (!title.empty()) listed.emplace_back(document, QString::fromStdString(title));
  }
  // The same documents in the same order keep their items (and the tree its selection); only titles change.
  bool same = documents_->childCount() == static_cast<int>(listed.size());
  // Compares document pointers place by place and stops at the first difference. The equal counts
  // checked before keep the index inside listed; two documents that swapped places lead to a
  // rebuild.
  for (int i = 0; same && i < documents_->childCount(); ++i)
    same = GetItemObject(documents_->child(i)) == listed[static_cast<size_t>(i)].first;
  if (same) {
    for (int i = 0; i < documents_->childCount(); ++i) {
      QTreeWidgetItem* item = documents_->child(i);
      const QString& title = listed[static_cast<size_t>(i)].second;
      if (item->text(0) != title) item->setText(0, title);
    }
    return;
  }
  // Reached when a document was added, removed or moved; the old items go, and with them any
  // pointers to them held elsewhere.
  DeleteChildren(documents_);
  for (const auto& [document, title] : listed)
    AddItem(title, documents_, documentImage_, documentImage_, kItemDocument, document, 0);
  documents_->setExpanded(true);
}

void CExplorerTree::RunItem(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  switch (const int kind = GetItemKind(item)) {
    case kEntryFile:
      if (!GetItemPath(item).empty()) TheApp().OpenAnyFile(GetItemPath(item), true);
      break;
    case kItemDocument: {
      auto* document = static_cast<COpenDocument*>(GetItemObject(item));
      const auto& open = OpenDocuments();
      // The item may outlive its document, so the pointer is only compared with the open ones and
      // used when found among them.
      if (std::find(open.begin(), open.end(), document) != open.end()) document->Activate();
      break;
    }
    case kItemHelpTopic: {
      const auto index = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(GetItemObject(item)));
      // Turns the pointer field back into the index stored by AddHelpBranch and checks it against
      // the list.
      if (index < helpItems_.size()) ShowHelp(helpItems_[index].file.c_str(), helpItems_[index].topic, nullptr);
      break;
    }
    case kItemProgram:
    case kItemModuleCommand:
      if (CModuleCommand* command = LiveCommand(this, item)) RunCommandItem(*command, window());
      (void)kind;
      break;
    default: break;
  }
}

void CExplorerTree::startDrag(Qt::DropActions) {
  QTreeWidgetItem* item = currentItem();
  const int kind = GetItemKind(item);
  if (kind == kEntryDrive || IsFolderOrFile(kind)) StartSingleFileDrag(this, GetItemPath(item), false);
}

// The entries run program commands that act on the tree's current item, not on the item passed
// here, so the caller must make it current first.
std::unique_ptr<QMenu> CExplorerTree::MakeItemMenu(QTreeWidgetItem* item) {
  if (item == nullptr || !IsFolderOrFile(GetItemKind(item))) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName("ExplorerItemMenu");
  // The entry with a null text stands for the separator.
  const std::pair<int, const char*> entries[] = {
      {kCmdShellOpen, "&Open"}, {kCmdOpenInProgram, "Open &in Orvex Ky..."}, {0, nullptr}, {kCmdProperties, "&Properties..."}};
  for (const auto& [id, text] : entries) {
    if (text == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(text, this, [id = id] { RunCommand(id); });
    action->setData(id);
    // The state is asked once, while the menu is built.
    action->setEnabled(QueryCommandState(id).enabled);
  }
  return menu;
}

void CExplorerTree::contextMenuEvent(QContextMenuEvent* event) {
  // itemAt expects viewport coordinates, hence the conversion from the global position.
  QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
  if (item == nullptr) return;
  // Must come before MakeItemMenu, whose entries take their state and their path from the current
  // item.
  setCurrentItem(item);
  if (std::unique_ptr<QMenu> menu = MakeItemMenu(item)) menu->exec(event->globalPos());
}

CExplorerTree* ExplorerBarTree() { return g_tree; }

std::string SelectedExplorerPath() {
  if (g_tree == nullptr) return {};
  QTreeWidgetItem* item = g_tree->currentItem();
  return IsFolderOrFile(g_tree->GetItemKind(item)) ? g_tree->GetItemPath(item) : std::string();
}

QDockWidget* CreateExplorerBar(CMainFrame* frame) {
  auto* dock = new QDockWidget("Orvex Ky Explorer", frame);
  dock->setObjectName("ExplorerBar");
  dock->setProperty(kControlIdProperty, 130);
  dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  auto* tree = new CExplorerTree(dock);
  g_tree = tree;
  tree->Fill();
  dock->setWidget(tree);
  frame->addDockWidget(Qt::LeftDockWidgetArea, dock);
  // The listener looks at g_tree on each call, so a change of the documents after the tree is gone
  // is ignored.
  SetOpenDocumentsListener([] {
    if (g_tree != nullptr) g_tree->ListDocuments();
  });
  const auto selectedFile = [] {
    // True for files and not for folders, so a folder's menu shows both open entries disabled.
    return g_tree != nullptr && g_tree->GetItemKind(g_tree->currentItem()) == kEntryFile;
  };
  RegisterCommand(kCmdShellOpen, {[] { OpenWithAssociatedProgram(SelectedExplorerPath()); },
                                  [selectedFile] {
                                    // Besides a selected file, this needs an open command for its
                                    // path.
                                    return CommandState{selectedFile() && HasOpenCommand(SelectedExplorerPath()) != 0,
                                                        false};
                                  }});
  RegisterCommand(kCmdOpenInProgram, {[] { TheApp().OpenAnyFile(SelectedExplorerPath(), true); },
                                      [selectedFile] { return CommandState{selectedFile(), false}; }});
  RegisterCommand(kCmdExplorerBar, {[dock] { dock->setVisible(!dock->isVisible()); },
                                    [dock] { return CommandState{true, dock->isVisible()}; }});
  return dock;
}
