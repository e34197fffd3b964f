/*
 * Builds the catalog window around a splitter, adds the tree and list forms to the document as
 * views, and registers them process-wide. Refresh and re-build commands go to the list form, and
 * Escape cancels a running browse. Destruction stops the worker first, then withdraws the
 * pointers, then tells the owner.
 */
#include "docview/catalog_frame.h"

#include <QKeyEvent>
#include <QSplitter>

#include "docview/catalog_browser.h"
#include "docview/catalog_document.h"
#include "docview/catalog_form.h"
#include "docview/catalog_tree_form.h"

COrvexKyCatalogFrame::COrvexKyCatalogFrame(COrvexKyCatalogDoc* document, QWidget* parent)
    : CVyxMDIChildFrm(parent),
      splitter_(new QSplitter(Qt::Horizontal)),
      treeForm_(new CCatalogTreeForm(splitter_)),
      listForm_(new CCatalogForm(splitter_)) {
  RegisterCatalogFrame(this);
  Caption().SetIconPicture(kCatalogFrameIcon);
  splitter_->setChildrenCollapsible(false);
  document->AddView(treeForm_);
  document->AddView(listForm_);
  SetActiveDocument(document);
  setWidget(splitter_);
  RegisterCatalogForms(treeForm_, listForm_);
  listForm_->List()->setFocus();
  OnUpdateFrameTitle();
}

COrvexKyCatalogFrame::~COrvexKyCatalogFrame() {
  // The forms are destroyed after this body, with the base class, so the worker ends while they
  // still exist.
  StopBrowse();
  RegisterCatalogForms(nullptr, nullptr);
  if (CatalogFrame() == this) RegisterCatalogFrame(nullptr);
  if (onClosed) onClosed();
}

bool COrvexKyCatalogFrame::OnCommand(int id) {
  if (id == kCmdRefreshCatalog || id == kCmdRebuildCatalog) {
    listForm_->Refresh(id == kCmdRebuildCatalog);
    return true;
  }
  return false;
}

void COrvexKyCatalogFrame::showEvent(QShowEvent* event) {
  CVyxMDIChildFrm::showEvent(event);
  // Only the first show sets the split, so later ones keep the user's widths. A width of 600 gives
  // 200 and 400.
  if (sized_) return;
  sized_ = true;
  const int width = splitter_->width();
  splitter_->setSizes({width / 3, width - width / 3});
}

void COrvexKyCatalogFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && IsBrowsing()) {
    CancelBrowse();
    return;
  }
  CVyxMDIChildFrm::keyPressEvent(event);
}
