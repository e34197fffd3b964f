// CHandListCtrl: a list whose items show the hand cursor. CFileListCtrl: the contents of one folder,
// sub-folders first and then the files matching its patterns, each with a generic icon that a timer
// replaces, item by item, with the entry's own icon.
#pragma once

#include <QIcon>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "vyx/item_icons.h"

class CHandListCtrl : public QTreeWidget {
 public:
  explicit CHandListCtrl(QWidget* parent = nullptr);

 protected:
  bool viewportEvent(QEvent* event) override;
};

class CFileListCtrl : public CHandListCtrl {
 public:
  explicit CFileListCtrl(QWidget* parent = nullptr);

  // Keeps the whole path and, with `refresh`, lists it.
  void SetFolder(const std::string& path, bool refresh);
  // Lists the folder again: ".." and the sub-folders (hidden ones left out), then the files of every
  // pattern ("*.*" when there is none), by kind and by name without regard to case. Nothing while
  // refreshing is disabled.
  void Refresh();
  // Inserts an item of the caller's own at `index`, keeping `value` as its value; answers its index.
  int InsertItem(int index, const QString& text, int image, int value);
  int GetFirstSelected() const;
  int GetLastSelected() const;

  const std::string& Folder() const { return folder_; }
  // The listed entry's kind (or the caller's value), its name as the folder holds it (byte for byte; the
  // item shows it readably, with replacement characters for bytes that are no UTF-8) and its full path
  // (empty for the caller's items).
  int ItemValue(int index) const;
  std::string ItemName(int index) const;
  std::string ItemPath(int index) const;
  // Replaces the icon of the next item with its own; the timer calls it.
  void OnIconTimer();
  int IconPosition() const { return iconPosition_; }

  // Set directly by the owner.
  std::vector<std::string> patterns;
  int refreshEnabled = 1;

 private:
  struct Record {
    std::string text;
    int value = 0;
    std::string path;
  };
  const Record* RecordOf(int index) const;
  int Append(const QString& text, int image, std::unique_ptr<Record> record, int index);

  std::vector<std::unique_ptr<Record>> records_;
  std::vector<QIcon> images_;
  int iconPosition_ = 0;
  std::string folder_;
  QIcon fileIcon_;
  QIcon closedFolderIcon_;
  CItemIconTimer iconTimer_;
};
