/*
 * Shows the folder tree and passes its selection to the document after a delay. Each change
 * restarts the timer, and the path is read only when it fires, so the last selection counts. The
 * document is then told not to select in the tree, which keeps the change from coming back here.
 */
#include "docview/catalog_tree_form.h"

#include <QTimerEvent>

#include "docview/catalog_document.h"
#include "docview/catalog_frame.h"
#include "vyx/dialog_template.h"
#include "vyx/dir_tree.h"

CCatalogTreeForm::CCatalogTreeForm(QWidget* parent) : QWidget(parent), tree_(new CVyxDirTree(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the tree covers the form
  tree_->setProperty(kControlIdProperty, kTreeId);
  tree_->setObjectName("CatalogTree");
  // Folders only: the thumbnails show the files.
  tree_->showFiles = 0;
  tree_->FillDrives(nullptr);
  // Set after the drives are filled, so filling the tree cannot start the timer.
  tree_->SetSelChangeHandler([this](QTreeWidgetItem*) { folderTimer_.start(kFolderDelayMs, this); });
}

CCatalogTreeForm::~CCatalogTreeForm() { folderTimer_.stop(); }

CVyxDocumentFrame* CCatalogTreeForm::GetParentFrame() const { return CatalogFrame(); }

void CCatalogTreeForm::SelectFolder(const std::string& path) { tree_->SelectPath(path, nullptr); }

void CCatalogTreeForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  tree_->setGeometry(rect());
}

void CCatalogTreeForm::timerEvent(QTimerEvent* event) {
  if (event->timerId() != folderTimer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  // The timer repeats until stopped.
  folderTimer_.stop();
  const std::string path = tree_->GetItemPath(nullptr);
  tree_->viewport()->update();
  if (COrvexKyCatalogDoc* document = CatalogDocument(); document != nullptr && !path.empty())
    document->SetFolder(path, false, false);
}
