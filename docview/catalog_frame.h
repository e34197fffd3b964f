// COrvexKyCatalogFrame: the catalog's child window in the workspace. A splitter holds the folder tree
// (a third of the width) and the thumbnail list; the list is the active view.
#pragma once

#include <functional>

#include "vyx/mdi_child_frm.h"

class COrvexKyCatalogDoc;
class CCatalogForm;
class CCatalogTreeForm;
class QSplitter;

inline constexpr int kCatalogFrameIcon = 315;

class COrvexKyCatalogFrame : public CVyxMDIChildFrm {
 public:
  COrvexKyCatalogFrame(COrvexKyCatalogDoc* document, QWidget* parent = nullptr);
  // The browser stops before the forms go.
  ~COrvexKyCatalogFrame() override;

  CCatalogTreeForm* TreeForm() const { return treeForm_; }
  CCatalogForm* ListForm() const { return listForm_; }
  QSplitter* Splitter() const { return splitter_; }

  bool OnCommand(int id) override;

  // The frame is gone.
  std::function<void()> onClosed;

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape in the catalog stops the thumbnails being made.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSplitter* splitter_;
  CCatalogTreeForm* treeForm_;
  CCatalogForm* listForm_;
  bool sized_ = false;
};
