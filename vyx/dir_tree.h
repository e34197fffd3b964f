// CVyxDirTree: a tree that browses the roots, folders and files of the machine, listing each level
// afresh when it is opened, and that also holds branches of the caller's own. Items first show generic
// icons; a timer then gives them, one by one, their own. Linked to a file list, it shows folders only
// and the list follows its selection.
#pragma once

#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyx/item_icons.h"

class CFileListCtrl;
class CPicture;

// Item states AddItem can set.
enum DirTreeItemState : unsigned {
  kItemSelected = 0x02,
  kItemBold = 0x10,
  kItemExpanded = 0x20,
  kItemLast = 0x40,  // after its siblings instead of sorted among them
};

struct DirTreeRecord {
  std::string text;
  int image = -1;
  int selectedImage = -1;
  std::string path;  // roots, folders and files: the full path
  int kind = 0;
  void* userData = nullptr;
  QTreeWidgetItem* item = nullptr;  // null once the item is deleted
};

class CVyxDirTree : public QTreeWidget {
 public:
  explicit CVyxDirTree(QWidget* parent = nullptr);
  ~CVyxDirTree() override;

  // Inserts an item sorted among its siblings, or after them with kItemLast (image indexes of -1 are not
  // set; parent null: top level) and answers its record.
  DirTreeRecord* AddItem(const QString& text, QTreeWidgetItem* parent, int image, int selectedImage, int kind,
                         void* userData, unsigned state);
  int AddIcon(const QIcon& icon);
  // Adds the picture, centred and blended by its alpha on the window colour at the image size.
  int AddImage(const CPicture& picture);
  int GetItemKind(const QTreeWidgetItem* item) const;
  void* GetItemObject(const QTreeWidgetItem* item) const;
  // The item's path from its record (null: the current item): roots and folders end with '/', files
  // do not; empty for an item without a path.
  std::string GetItemPath(const QTreeWidgetItem* item) const;
  void FillDrives(QTreeWidgetItem* parent);
  void FillFolder(QTreeWidgetItem* item);
  // Opens the folders of the path from the root that holds it (a relative path starts at the current
  // folder) down to the first one not found, and selects the last one opened. The linked list shows the
  // path, or that last folder when the path is no folder.
  void SelectPath(const std::string& path, QTreeWidgetItem* root);
  void SetSelChangeHandler(std::function<void(QTreeWidgetItem* item)> handler) { selChange_ = std::move(handler); }
  // Deletes the item and everything below it; the icon queue forgets them.
  void DeleteItem(QTreeWidgetItem* item);
  void DeleteChildren(QTreeWidgetItem* item);

  const DirTreeRecord* RecordOf(const QTreeWidgetItem* item) const;
  const std::vector<QIcon>& Images() const { return images_; }
  // Gives the next queued item its own icon; the timer calls it.
  void OnIconTimer();
  std::size_t PendingIcons() const { return queue_.size() - queuePosition_; }

  // Set directly by the owner.
  CFileListCtrl* linkedList = nullptr;
  int showFiles = 1;
  std::vector<std::string> patterns;
  int imageWidth = 16;
  int imageHeight = 16;

 protected:
  bool viewportEvent(QEvent* event) override;
  // Into view, sideways too, so that the item's name shows however deep it lies.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void updateGeometries() override;

 private:
  // The width the widest item under the open folders needs, indentation included.
  int WidestShownItem() const;
  struct QueuedIcon {
    std::string path;
    DirTreeRecord* record;
  };
  DirTreeRecord* MutableRecord(QTreeWidgetItem* item);
  void Forget(QTreeWidgetItem* item);
  void OnExpanded(QTreeWidgetItem* item, bool expanded);
  void OnCurrentChanged(QTreeWidgetItem* item);
  void SortFolderChildren(QTreeWidgetItem* item);
  void Open(QTreeWidgetItem* item);
  void SetItemImages(QTreeWidgetItem* item, int image);

  std::vector<std::unique_ptr<DirTreeRecord>> records_;
  std::vector<QIcon> images_;
  std::vector<QueuedIcon> queue_;
  std::size_t queuePosition_ = 0;
  int busy_ = 0;
  QIcon fileIcon_;
  QIcon closedFolderIcon_;
  QIcon openFolderIcon_;
  std::function<void(QTreeWidgetItem*)> selChange_;
  CItemIconTimer iconTimer_;
};
