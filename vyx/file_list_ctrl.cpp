/*
 * Fills a tree widget with one folder's entries, then swaps in better icons a row at a time. A
 * refresh gathers and sorts the listing, gives each entry a record and a generic icon, and starts
 * a timer whose ticks look up the entries' own icons. Items carry a raw pointer to their record
 * while records_ owns it, so lookups go from row to item to record, and items have to go before
 * their records do.
 */
#include "vyx/file_list_ctrl.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

#include "platform/ui_hooks.h"
#include "vyx/file_icons.h"
#include "vyx/folder_listing.h"
#include "vyx/item_icons.h"
#include "vyx/list_helpers.h"
#include "vyx/system_fonts.h"

namespace {

constexpr int kRecordRole = Qt::UserRole + 10;

}  // namespace

CHandListCtrl::CHandListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setHeaderHidden(true);
  setColumnCount(1);
  viewport()->setMouseTracking(true);  // the hand cursor follows the pointer over the items
}

bool CHandListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    FollowItemCursor(viewport(), itemAt(at) != nullptr);
  }
  return QTreeWidget::viewportEvent(event);
}

CFileListCtrl::CFileListCtrl(QWidget* parent)
    : CHandListCtrl(parent),
      fileIcon_(GetShell32Icon(kShellDocumentIcon)),
      closedFolderIcon_(GetShell32Icon(kShellClosedFolderIcon)),
      iconTimer_([this] { OnIconTimer(); }) {
  setMinimumSize(0, 0);
}

void CFileListCtrl::SetFolder(const std::string& path, bool refresh) {
  folder_ = path;
  if (refresh) Refresh();
}

int CFileListCtrl::Append(const QString& text, int image, std::unique_ptr<Record> record, int index) {
  auto* item = new QTreeWidgetItem(QStringList(text));
  if (image >= 0 && image < static_cast<int>(images_.size())) item->setIcon(0, images_[static_cast<size_t>(image)]);
  item->setData(0, kListImageRole, image);
  item->setData(0, kRecordRole, QVariant::fromValue(static_cast<quintptr>(reinterpret_cast<uintptr_t>(record.get()))));
  // Records are kept in order of arrival, not of row; the item's pointer is the link between the
  // two and stays valid when the vector grows, since the records themselves do not move.
  records_.push_back(std::move(record));
  // In a list of 5 items, index -1 becomes 0 and index 99 becomes 5, the end.
  const int at = std::clamp(index, 0, topLevelItemCount());
  insertTopLevelItem(at, item);
  return at;
}

void CFileListCtrl::Refresh() {
  if (!refreshEnabled) return;
  iconTimer_.Stop();
  // The items go first, because they point into records_, which is emptied further down.
  clear();
  const platform::WaitCursorScope wait;
  FolderListing listing;
  listing.AddFolders(folder_, false);
  const std::size_t folders = listing.Count();
  if (patterns.empty())
    listing.AddFiles(folder_, "*.*", false);
  else
    for (const std::string& pattern : patterns) listing.AddFiles(folder_, pattern, false);
  listing.Sort();

  records_.clear();
  // The folder count was taken before the files were added, and sorting by kind keeps folders in
  // front. With 2 folders and 3 files, slots 0 and 1 get the folder icon and slots 2 to 4 the file
  // icon.
  images_.assign(folders, closedFolderIcon_);
  images_.resize(listing.Count(), fileIcon_);
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    const QString text = QString::fromStdString(*listing.GetName(i));
    auto record = std::make_unique<Record>(Record{*listing.GetName(i), listing.GetKind(i), *listing.GetPath(i)});
    Append(text, static_cast<int>(i), std::move(record), topLevelItemCount());
    // Shows progress in a long folder by painting at rows 0, 40, 80 and so on.
    if (i % 40 == 0) viewport()->repaint();
  }
  AutoSizeColumns(this, 1);
  iconPosition_ = 0;
  iconTimer_.Start();
}

int CFileListCtrl::InsertItem(int index, const QString& text, int image, int value) {
  // The path stays empty, which makes OnIconTimer() leave the caller's icon alone.
  return Append(text, image, std::make_unique<Record>(Record{text.toStdString(), value, {}}), index);
}

int CFileListCtrl::GetFirstSelected() const { return GetFirstSelectedItem(this); }

int CFileListCtrl::GetLastSelected() const {
  for (int i = topLevelItemCount() - 1; i >= 0; --i)
    if (topLevelItem(i)->isSelected()) return i;
  return -1;
}

const CFileListCtrl::Record* CFileListCtrl::RecordOf(int index) const {
  const QTreeWidgetItem* item = topLevelItem(index);
  if (item == nullptr) return nullptr;
  return reinterpret_cast<const Record*>(static_cast<uintptr_t>(item->data(0, kRecordRole).value<quintptr>()));
}

int CFileListCtrl::ItemValue(int index) const {
  const Record* record = RecordOf(index);
  return record != nullptr ? record->value : 0;
}

std::string CFileListCtrl::ItemName(int index) const {
  const Record* record = RecordOf(index);
  return record != nullptr ? record->text : std::string();
}

std::string CFileListCtrl::ItemPath(int index) const {
  const Record* record = RecordOf(index);
  return record != nullptr ? record->path : std::string();
}

void CFileListCtrl::OnIconTimer() {
  if (iconPosition_ < static_cast<int>(records_.size())) {
    QTreeWidgetItem* item = topLevelItem(iconPosition_);
    const Record* record = RecordOf(iconPosition_);
    if (item != nullptr && record != nullptr && record->text != ".." && !record->path.empty()) {
      const QIcon icon = OwnItemIcon(record->path, fileIcon_, closedFolderIcon_);
      // The slot is read from the item, as inserted rows can make row number and image index
      // differ.
      const int image = item->data(0, kListImageRole).toInt();
      if (!icon.isNull() && image >= 0 && image < static_cast<int>(images_.size())) {
        images_[static_cast<size_t>(image)] = icon;
        item->setIcon(0, icon);
      }
    }
  }
  // The position advances even when a row was skipped, so no entry can stall the pass. With 5
  // records the timer stops after row 4; with none it stops at the first tick.
  if (++iconPosition_ >= static_cast<int>(records_.size())) iconTimer_.Stop();
}
