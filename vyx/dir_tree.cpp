#include "vyx/dir_tree.h"

#include <QApplication>
#include <QBitmap>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/pixel_ops.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "platform/paths.h"
#include "platform/text_case.h"
#include "platform/ui_hooks.h"
#include "vyx/file_icons.h"
#include "vyx/file_list_ctrl.h"
#include "vyx/folder_listing.h"
#include "vyx/item_icons.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"

namespace {

constexpr int kRecordRole = Qt::UserRole + 10;
// The tree repaints while a large folder fills, every so many items.
constexpr std::size_t kRepaintEvery = 50;
// The hand cursor also shows this far left of an item's text, over its icon.
constexpr int kIconReach = 32;

const char* const kNoDiskText = "no disk";
const char* const kNoFileText = "no file";

// Sets a flag for the life of a scope; nested scopes leave it set until the outermost ends.
class BusyScope {
 public:
  explicit BusyScope(int* flag) : flag_(flag), previous_(*flag) { *flag_ = 1; }
  ~BusyScope() { *flag_ = previous_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int* flag_;
  int previous_;
};

std::string AsFolderPath(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

CVyxDirTree::CVyxDirTree(QWidget* parent)
    : QTreeWidget(parent),
      fileIcon_(GetShell32Icon(kShellDocumentIcon)),
      closedFolderIcon_(GetShell32Icon(kShellClosedFolderIcon)),
      openFolderIcon_(GetShell32Icon(kShellOpenFolderIcon)),
      iconTimer_([this] { OnIconTimer(); }) {
  setHeaderHidden(true);
  setColumnCount(1);
  // The column's width is the tree's own (see updateGeometries).
  header()->setStretchLastSection(false);
  viewport()->setMouseTracking(true);  // the hand cursor follows the pointer over the items
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpanded(item, true); });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnExpanded(item, false); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { OnCurrentChanged(item); });
}

CVyxDirTree::~CVyxDirTree() {
  iconTimer_.Stop();
  // The items go before the records they point to.
  disconnect(this, nullptr, this, nullptr);
  clear();
}

DirTreeRecord* CVyxDirTree::MutableRecord(QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<DirTreeRecord*>(static_cast<uintptr_t>(item->data(0, kRecordRole).value<quintptr>()));
}

const DirTreeRecord* CVyxDirTree::RecordOf(const QTreeWidgetItem* item) const {
  return const_cast<CVyxDirTree*>(this)->MutableRecord(const_cast<QTreeWidgetItem*>(item));
}

void CVyxDirTree::SetItemImages(QTreeWidgetItem* item, int image) {
  if (image >= 0 && image < static_cast<int>(images_.size())) item->setIcon(0, images_[static_cast<size_t>(image)]);
}

DirTreeRecord* CVyxDirTree::AddItem(const QString& text, QTreeWidgetItem* parent, int image, int selectedImage,
                                    int kind, void* userData, unsigned state) {
  auto owned = std::make_unique<DirTreeRecord>();
  DirTreeRecord* record = owned.get();
  record->text = text.toStdString();
  record->image = image;
  record->selectedImage = selectedImage;
  record->kind = kind;
  record->userData = userData;
  records_.push_back(std::move(owned));

  auto* item = new QTreeWidgetItem(QStringList(text));
  SetItemImages(item, image);
  item->setData(0, kRecordRole, QVariant::fromValue(static_cast<quintptr>(reinterpret_cast<uintptr_t>(record))));
  // Sorted among its siblings by text, without regard to case, unless it goes last.
  const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
  int at = state & kItemLast ? count : 0;
  const std::string key = record->text;
  while (at < count) {
    const QTreeWidgetItem* sibling = parent != nullptr ? parent->child(at) : topLevelItem(at);
    if (platform::CompareNoCase(sibling->text(0).toStdString(), key) > 0) break;
    ++at;
  }
  if (parent != nullptr)
    parent->insertChild(at, item);
  else
    insertTopLevelItem(at, item);
  record->item = item;
  if (state & kItemBold) {
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
  }
  if (state & kItemExpanded) item->setExpanded(true);
  if (state & kItemSelected) item->setSelected(true);
  return record;
}

int CVyxDirTree::AddIcon(const QIcon& icon) {
  images_.push_back(icon);
  return static_cast<int>(images_.size()) - 1;
}

int CVyxDirTree::AddImage(const CPicture& picture) {
  const QColor window = QApplication::palette().color(QPalette::Base);
  CPicture canvas;
  if (!canvas.Create(imageWidth, imageHeight)) return -1;
  const uint8_t fill[3] = {static_cast<uint8_t>(window.blue()), static_cast<uint8_t>(window.green()),
                           static_cast<uint8_t>(window.red())};
  for (int y = 0; y < imageHeight; ++y)
    for (int x = 0; x < imageWidth; ++x) std::copy(fill, fill + 3, canvas.GetRow(y) + 3 * x);
  PastePictureAt(&canvas, (imageWidth - picture.GetWidth()) / 2, (imageHeight - picture.GetHeight()) / 2, 0, 0,
                 &picture, 0, 0);
  QImage bitmap;
  if (!PictureToBitmap(&canvas, &bitmap)) return -1;
  QPixmap pixmap = QPixmap::fromImage(bitmap);
  pixmap.setMask(pixmap.createMaskFromColor(window));
  return AddIcon(QIcon(pixmap));
}

int CVyxDirTree::GetItemKind(const QTreeWidgetItem* item) const {
  const DirTreeRecord* record = RecordOf(item);
  return record != nullptr ? record->kind : 0;
}

void* CVyxDirTree::GetItemObject(const QTreeWidgetItem* item) const {
  const DirTreeRecord* record = RecordOf(item);
  return record != nullptr ? record->userData : nullptr;
}

std::string CVyxDirTree::GetItemPath(const QTreeWidgetItem* item) const {
  const DirTreeRecord* record = RecordOf(item != nullptr ? item : currentItem());
  if (record == nullptr || record->path.empty()) return std::string();
  return record->kind == kEntryFile ? record->path : AsFolderPath(record->path);
}

void CVyxDirTree::Forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
  if (DirTreeRecord* record = MutableRecord(item)) record->item = nullptr;
}

void CVyxDirTree::DeleteItem(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  Forget(item);
  delete item;
}

void CVyxDirTree::DeleteChildren(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  while (item->childCount() > 0) DeleteItem(item->child(0));
}

void CVyxDirTree::FillDrives(QTreeWidgetItem* parent) {
  const BusyScope busy(&busy_);
  FolderListing listing;
  listing.AddDrives();
  listing.Sort();
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    const int image = AddIcon(listing.GetIcon(i));
    DirTreeRecord* record =
        AddItem(QString::fromStdString(*listing.GetName(i)), parent, image, image, kEntryDrive, nullptr, 0);
    record->path = *listing.GetPath(i);
    AddItem(kNoDiskText, record->item, -1, -1, kEntryFile, nullptr, 0);
    viewport()->repaint();
  }
}

void CVyxDirTree::FillFolder(QTreeWidgetItem* item) {
  const DirTreeRecord* folder = RecordOf(item);
  if (folder == nullptr) return;
  iconTimer_.Stop();
  const BusyScope busy(&busy_);
  const platform::WaitCursorScope wait;
  const std::string path = folder->path;
  FolderListing listing;
  listing.AddFolders(path, true);
  const bool listFiles = linkedList == nullptr && showFiles;
  if (listFiles) {
    if (patterns.empty())
      listing.AddFiles(path, "*.*", false);
    else
      for (const std::string& pattern : patterns) listing.AddFiles(path, pattern, false);
  }
  if (item->childCount() > 0) DeleteItem(item->child(0));

  for (std::size_t i = 0; i < listing.Count(); ++i) {
    const QString name = QString::fromStdString(*listing.GetName(i));
    const int kind = listing.GetKind(i);
    if (kind == kEntryFolder) {
      const int image = AddIcon(closedFolderIcon_);
      DirTreeRecord* record = AddItem(name, item, image, AddIcon(openFolderIcon_), kEntryFolder, nullptr, 0);
      record->path = *listing.GetPath(i);
      AddItem(kNoFileText, record->item, 0, 0, kEntryNoFile, nullptr, 0);
      queue_.push_back({record->path, record});
    } else if (kind == kEntryFile && listFiles) {
      const int image = AddIcon(fileIcon_);
      DirTreeRecord* record = AddItem(name, item, image, image, kEntryFile, nullptr, 0);
      record->path = *listing.GetPath(i);
      queue_.push_back({record->path, record});
    }
    if (i % kRepaintEvery == 0) viewport()->repaint();
  }
  SortFolderChildren(item);
  iconTimer_.Start();
}

void CVyxDirTree::SortFolderChildren(QTreeWidgetItem* item) {
  QList<QTreeWidgetItem*> children = item->takeChildren();
  // Folders before files, each kind by text without regard to case; any other pair keeps its order.
  std::stable_sort(children.begin(), children.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const int ka = GetItemKind(a);
    const int kb = GetItemKind(b);
    const bool sortable = (ka == kEntryFolder || ka == kEntryFile) && (kb == kEntryFolder || kb == kEntryFile);
    if (!sortable) return false;
    if (ka != kb) return ka == kEntryFolder;
    return platform::CompareNoCase(a->text(0).toStdString(), b->text(0).toStdString()) < 0;
  });
  item->addChildren(children);
}

void CVyxDirTree::OnExpanded(QTreeWidgetItem* item, bool expanded) {
  const DirTreeRecord* record = RecordOf(item);
  if (record == nullptr) return;
  switch (record->kind) {
    case kEntryRoot:
      if (expanded) {
        DeleteChildren(item);
        FillDrives(item);
      }
      break;
    case kEntryDrive:
    case kEntryFolder:
      if (expanded) {
        DeleteChildren(item);
        FillFolder(item);
      }
      break;
    default: break;
  }
  if (record->kind == kEntryFolder || record->kind == kEntryBranch)
    SetItemImages(item, expanded ? record->selectedImage : record->image);
}

void CVyxDirTree::OnCurrentChanged(QTreeWidgetItem* item) {
  if (busy_ || item == nullptr) return;
  if (linkedList != nullptr)
    linkedList->SetFolder(GetItemPath(item), true);
  else if (selChange_)
    selChange_(item);
}

void CVyxDirTree::OnIconTimer() {
  if (queuePosition_ < queue_.size()) {
    const QueuedIcon& entry = queue_[queuePosition_];
    // An entry whose item was deleted meanwhile is passed over.
    if (entry.record->item != nullptr) {
      const QIcon icon = OwnItemIcon(entry.path, fileIcon_, closedFolderIcon_);
      if (!icon.isNull()) {
        const DirTreeRecord* record = entry.record;
        const int image = record->item->isExpanded() && record->kind == kEntryFolder ? record->selectedImage
                                                                                      : record->image;
        if (image >= 0 && image < static_cast<int>(images_.size())) {
          images_[static_cast<size_t>(image)] = icon;
          record->item->setIcon(0, icon);
        }
      }
    }
    ++queuePosition_;
  }
  if (queuePosition_ >= queue_.size()) {
    queue_.clear();
    queuePosition_ = 0;
    iconTimer_.Stop();
  }
}

void CVyxDirTree::Open(QTreeWidgetItem* item) {
  if (!item->isExpanded()) item->setExpanded(true);
  scrollTo(indexFromItem(item));
}

void CVyxDirTree::SelectPath(const std::string& path, QTreeWidgetItem* root) {
  // Opened first: opening a root lists its drives afresh, which would delete the items found below.
  if (root != nullptr && !root->isExpanded()) root->setExpanded(true);
  const BusyScope busy(&busy_);
  std::string full = platform::ToPosixSeparators(path);
  if (full.empty() || full.front() != '/') full = JoinPath(platform::CurrentFolder(), full);
  full = std::filesystem::path(full).lexically_normal().string();
  // The root that holds the path; the deepest one when roots lie inside each other.
  QTreeWidgetItem* current = nullptr;
  std::size_t rootLength = 0;
  const int roots = root != nullptr ? root->childCount() : topLevelItemCount();
  for (int i = 0; i < roots; ++i) {
    QTreeWidgetItem* candidate = root != nullptr ? root->child(i) : topLevelItem(i);
    const DirTreeRecord* record = RecordOf(candidate);
    if (record == nullptr || record->kind != kEntryDrive) continue;
    const std::string rootPath = AsFolderPath(record->path);
    const bool holds = AsFolderPath(full).compare(0, rootPath.size(), rootPath) == 0;
    if (holds && (current == nullptr || rootPath.size() > rootLength)) {
      current = candidate;
      rootLength = rootPath.size();
    }
  }
  if (current == nullptr) return;
  Open(current);
  const std::string below = full.substr(std::min(rootLength, full.size()));
  for (int n = 0;; ++n) {
    const std::optional<std::string> component = ExtractPathComponent(below, n);
    if (!component || component->empty()) break;
    const std::string wanted = JoinPath(RecordOf(current)->path, *component);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < current->childCount() && next == nullptr; ++i) {
      const DirTreeRecord* record = RecordOf(current->child(i));
      if (record != nullptr && record->kind == kEntryFolder && record->path == wanted) next = current->child(i);
    }
    if (next == nullptr) break;
    Open(next);
    current = next;
  }
  setCurrentItem(current);
  // The column takes the width of the items now shown, and the scroll bars their ranges, before the
  // item is scrolled into view.
  updateGeometries();
  // scrollToItem would call the base's scrollTo past the tree's own, and scroll back to the left edge.
  scrollTo(indexFromItem(current));
  // A folder that is gone leaves the list on the nearest one the tree found, which is what it shows.
  std::error_code error;
  if (!std::filesystem::is_directory(full, error)) full = GetItemPath(current);
  if (linkedList != nullptr) linkedList->SetFolder(full, true);
}

int CVyxDirTree::WidestShownItem() const {
  // Every item under open folders counts, not only the rows in view (as the view's own size hint
  // has it): the column then holds a folder's name before the view scrolls to it.
  const int decoration = rootIsDecorated() ? 1 : 0;
  int widest = 0;
  std::vector<std::pair<QTreeWidgetItem*, int>> pending;
  for (int i = 0; i < topLevelItemCount(); ++i) pending.emplace_back(topLevelItem(i), 0);
  while (!pending.empty()) {
    const auto [item, depth] = pending.back();
    pending.pop_back();
    if (item->isHidden()) continue;
    widest = std::max(widest, indentation() * (depth + decoration) + sizeHintForIndex(indexFromItem(item)).width());
    if (item->isExpanded())
      for (int i = 0; i < item->childCount(); ++i) pending.emplace_back(item->child(i), depth + 1);
  }
  return widest;
}

void CVyxDirTree::updateGeometries() {
  // The column is as wide as the widest item shown, so that names deep in the tree are not cut short
  // (the tree scrolls sideways), and no narrower than the view, so that a selection spans the row.
  const int wanted = std::max(WidestShownItem(), viewport()->width());
  if (header()->sectionSize(0) != wanted) header()->resizeSection(0, wanted);
  QTreeWidget::updateGeometries();
}

void CVyxDirTree::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // The base scrolls sideways to the column's start whenever the column is wider than the view; the
  // tree keeps its sideways place instead, unless the item's name lies outside the view, and then
  // starts the view at the item.
  QScrollBar* bar = horizontalScrollBar();
  const int sideways = bar->value();
  QTreeWidget::scrollTo(index, hint);
  bar->setValue(sideways);
  const QRect cell = visualRect(index);
  const int right = cell.left() + iconSize().width() + 4 + fontMetrics().horizontalAdvance(index.data().toString()) + 4;
  if (cell.left() < 0 || right > viewport()->width()) bar->setValue(sideways + cell.left());
}

bool CVyxDirTree::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    bool overText = false;
    if (const QTreeWidgetItem* item = itemAt(at)) {
      const QRect cell = visualItemRect(item);
      const int textLeft = cell.left() + iconSize().width() + 4;
      const int textRight = textLeft + fontMetrics().horizontalAdvance(item->text(0)) + 4;
      overText = at.x() >= textLeft - kIconReach && at.x() < textRight;
    }
    FollowItemCursor(viewport(), overText);
  }
  return QTreeWidget::viewportEvent(event);
}
