/*
 * Fills a list with thumbnails that a worker thread makes. Browse takes a hold on the loader
 * modules and starts the worker; the queued notifications then clear the list, add an item per
 * thumbnail, and at the end set the title and give the hold back. Two counters, for module holds
 * and busy states, tell the destructor what is left to release if a browse never reports its end.
 */
#include "docview/catalog_form.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPixmap>

#include "docview/catalog_browser.h"
#include "docview/catalog_document.h"
#include "docview/catalog_frame.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/worker_progress_relay.h"
#include "picture/file_helpers.h"
#include "picture/options.h"
#include "picture/picture.h"
#include "platform/ui_hooks.h"
#include "vyx/dialog_template.h"
#include "vyx/file_drag.h"
#include "vyx/picture_bitmap.h"

namespace {

// Any failure of a loader skips the file.
CPicture* CatalogLoadPicture(const std::string& path, const ProgressOps* progress) {
  try {
    // Ownership leaves with the raw pointer, so the caller has to free the picture.
    return LoadFileAsPicture(path, true, progress).release();
  } catch (...) {
    return nullptr;
  }
}

// Runs on the worker thread: everything reaches the form as queued events. The form stops the browser
// before it goes, so it outlives every call made here.
void CatalogNotify(void* owner, int code, const std::string& path, const CPicture* cell, int width, int height,
                   const RefusedPicture* refused) {
  auto* form = static_cast<CCatalogForm*>(owner);
  switch (code) {
    case kBrowseStart:
      QMetaObject::invokeMethod(form, [form, width, height] { form->OnBrowseStart(width, height); },
                                Qt::QueuedConnection);
      break;
    case kBrowseThumbnail: {
      QImage image;
      // A cell that cannot be converted queues nothing, so it gets no item and is missing from the
      // count in the title.
      if (!PictureToBitmap(cell, &image)) return;
      // The lambda runs after this call has returned, so it holds its own path and image and never
      // touches the cell pointer.
      QMetaObject::invokeMethod(form, [form, path, image] { form->OnThumbnail(path, image); }, Qt::QueuedConnection);
      break;
    }
    case kBrowseEnd: {
      // Copied by value for the same reason: the event may run when the browser's record is gone.
      std::optional<RefusedPicture> told;
      if (refused != nullptr) told = *refused;
      QMetaObject::invokeMethod(form, [form, told] { form->OnBrowseEnd(told); }, Qt::QueuedConnection);
      break;
    }
    default: break;
  }
}

}  // namespace

std::vector<std::string> CCatalogList::SelectedPaths() const {
  const auto* form = dynamic_cast<const CCatalogForm*>(parentWidget());
  std::vector<std::string> paths;
  if (form == nullptr) return paths;
  for (const QListWidgetItem* item : selectedItems()) {
    // Sorting moves rows, so a row number says nothing about the path. If b.pic arrives before
    // a.pic, row 0 shows a.pic but carries index 1.
    const int index = item->data(CCatalogForm::kPathIndexRole).toInt();
    if (index >= 0 && index < static_cast<int>(form->Paths().size())) paths.push_back(form->Paths()[static_cast<size_t>(index)]);
  }
  return paths;
}

void CCatalogList::startDrag(Qt::DropActions) { StartFileListDrag(this, SelectedPaths(), false); }

CCatalogForm::CCatalogForm(QWidget* parent) : QWidget(parent), list_(new CCatalogList(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the list covers the form
  list_->setProperty(kControlIdProperty, kListId);
  list_->setObjectName("CatalogList");
  list_->setViewMode(QListView::IconMode);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setDragEnabled(true);
  list_->setSortingEnabled(true);
  list_->setUniformItemSizes(true);
  list_->setWordWrap(true);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
}

CCatalogForm::~CCatalogForm() {
  // The worker has to end before the members go, because its notifications use a raw pointer to
  // this form. End events still queued are dropped with the form, so the two loops below do the
  // releases those events would have done.
  StopBrowse();
  for (; busy_ > 0; --busy_) platform::EndBusy();
  for (; modulesHeld_ > 0; --modulesHeld_)
    if (DocPorts().releaseLoaderModules) DocPorts().releaseLoaderModules();
}

CVyxDocumentFrame* CCatalogForm::GetParentFrame() const { return CatalogFrame(); }

void CCatalogForm::Browse(const std::string& folder, bool rebuild) {
  folder_ = folder;
  const OptionsRecord& options = AppliedOptions();
  // A size of zero or less in the options falls back to 80 by 60 cells.
  const int width = options.ThumbnailsWidth > 0 ? options.ThumbnailsWidth : 80;
  const int height = options.ThumbnailsHeight > 0 ? options.ThumbnailsHeight : 60;
  if (DocPorts().loadLoaderModules) DocPorts().loadLoaderModules();
  // Counted even when no port is set, so the number follows browses; OnBrowseEnd takes one off for
  // each end it handles.
  ++modulesHeld_;
  StartBrowse(folder, this, CatalogNotify, WorkerProgressRelay(kProgramRelay), CatalogLoadPicture, width, height, rebuild);
  // An empty folder starts no worker, so no end will come.
  if (folder.empty()) OnBrowseEnd();
}

void CCatalogForm::Refresh(bool rebuild) {
  // Without a document the folder of the last browse is used again.
  const COrvexKyCatalogDoc* document = CatalogDocument();
  Browse(document != nullptr ? document->Folder() : folder_, rebuild);
}

void CCatalogForm::OpenSelected() {
  const std::vector<std::string> paths = list_->SelectedPaths();
  if (!paths.empty()) OpenAnyFile(paths.front(), true);
}

void CCatalogForm::OnBrowseStart(int cellWidth, int cellHeight) {
  platform::BeginBusy();
  ++busy_;
  // The items hold indices into paths_, so both are emptied together.
  paths_.clear();
  list_->clear();
  list_->setIconSize(QSize(cellWidth, cellHeight));
  // The grid leaves room for two text lines under the icon: an 80 by 60 cell with a font 16 high
  // gives 104 by 100.
  list_->setGridSize(QSize(cellWidth + 24, cellHeight + 2 * list_->fontMetrics().height() + 8));
}

void CCatalogForm::OnThumbnail(const std::string& path, const QImage& cell) {
  paths_.push_back(path);
  auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(cell)), QString::fromStdString(FindFileName(path)));
  // The path was appended just above, so its index is the new size less one: the third path gets
  // 2.
  item->setData(kPathIndexRole, static_cast<int>(paths_.size()) - 1);
  item->setToolTip(QString::fromStdString(path));
  list_->addItem(item);
  list_->scrollToItem(item);
}

void CCatalogForm::OnBrowseEnd(const std::optional<RefusedPicture>& refused) {
  // The count is of thumbnails received, not of files in the folder.
  if (COrvexKyCatalogDoc* document = CatalogDocument())
    document->UpdateTitle(CatalogTitle(folder_, static_cast<int>(paths_.size())));
  if (refused) ReportRefusedPicture(refused);
  if (modulesHeld_ > 0) {
    --modulesHeld_;
    if (DocPorts().releaseLoaderModules) DocPorts().releaseLoaderModules();
  }
  // For an empty folder the end comes without a start, so busy_ can be 0 here and there is no busy
  // state to close.
  if (busy_ > 0) {
    --busy_;
    platform::EndBusy();
  }
}

void CCatalogForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  list_->setGeometry(rect());
}

void CCatalogForm::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("&Refresh\tF5", this, [this] { Refresh(false); });
  menu.addAction("Re-build", this, [this] { Refresh(true); });
  menu.exec(event->globalPos());
}
