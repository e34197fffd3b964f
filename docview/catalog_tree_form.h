// CCatalogTreeForm: the left pane of the catalog, a folder tree (control 1002). A change of selection
// restarts a 100 ms timer; when it fires the catalog shows the selected folder, so quick moves through the
// tree start one browse only.
#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <string>

#include "vyx/vyx_document.h"

class CVyxDirTree;

class CCatalogTreeForm : public QWidget, public CVyxView {
 public:
  static constexpr int kTreeId = 1002;
  static constexpr int kFolderTimerId = 2;
  static constexpr int kFolderDelayMs = 100;

  explicit CCatalogTreeForm(QWidget* parent = nullptr);
  ~CCatalogTreeForm() override;

  CVyxDirTree* Tree() const { return tree_; }
  CVyxDocumentFrame* GetParentFrame() const override;
  // Opens the tree down to the folder and selects it, without starting a browse.
  void SelectFolder(const std::string& path);
  bool FolderTimerActive() const { return folderTimer_.isActive(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  CVyxDirTree* tree_;
  QBasicTimer folderTimer_;
};
