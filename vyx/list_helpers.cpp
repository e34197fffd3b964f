/*
 * Gives Qt scroll bars and tree widgets a set of calls based on codes, masks and row numbers. Rows
 * are top-level items counted from 0, with image and parameter kept under data roles. The
 * functions hold no state of their own, and each accepts a null widget.
 */
#include "vyx/list_helpers.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

int ComputeScrollPos(int code, int position, QScrollBar* bar, int line, int page) {
  if (bar == nullptr) return -1;
  const int current = bar->value();
  int next;
  switch (code) {
    case kScrollLineUp: next = current - line; break;
    case kScrollLineDown: next = current + line; break;
    case kScrollPageUp: next = current - page; break;
    case kScrollPageDown: next = current + page; break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: next = position; break;
    // An unknown code leaves the bar where it is.
    default: return -1;
  }
  // At 90 in a range of 0 to 100, a page of 20 down gives 110, held to 100. The inner max keeps
  // the upper bound from falling below the lower, which std::clamp requires.
  next = std::clamp(next, bar->minimum(), std::max(bar->minimum(), bar->maximum()));
  bar->setValue(next);
  return next;
}

// Subitem 0 inserts a new row and returns its index, or -1 on failure. Any other subitem fills a
// cell of an existing row and returns 1 or 0, so the row has to be inserted first.
int SetListItem(QTreeWidget* list, unsigned mask, int item, int subItem, const QString& text, int image,
                long long param) {
  if (list == nullptr) return subItem == 0 ? -1 : 0;
  if (subItem == 0) {
    // With 3 rows, item 10 becomes 3 and the row is appended; the caller should use the returned
    // index.
    const int index = std::clamp(item, 0, list->topLevelItemCount());
    auto* entry = new QTreeWidgetItem();
    if (mask & kListItemText) entry->setText(0, text);
    if (mask & kListItemImage) entry->setData(0, kListImageRole, image);
    // The parameter is stored whatever the mask says.
    entry->setData(0, kListParamRole, param);
    list->insertTopLevelItem(index, entry);
    return index;
  }
  QTreeWidgetItem* entry = list->topLevelItem(item);
  if (entry == nullptr || subItem < 0 || subItem >= list->columnCount()) return 0;
  if (mask & kListItemText) entry->setText(subItem, text);
  if (mask & kListItemImage) entry->setData(subItem, kListImageRole, image);
  return 1;
}

int GetFirstSelectedItem(const QTreeWidget* list) {
  if (list == nullptr) return -1;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) return i;
  return -1;
}

std::vector<int> GetSelectedItems(const QTreeWidget* list) {
  std::vector<int> selected;
  if (list == nullptr) return selected;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) selected.push_back(i);
  return selected;
}

void AutoSizeColumns(QTreeWidget* list, int columns) {
  if (list == nullptr) return;
  const QFontMetrics metrics(list->font());
  for (int column = 0; column < columns && column < list->columnCount(); ++column) {
    int width = 0;
    // Headings count only when two or more columns are asked for; a single column is sized by its
    // rows alone.
    if (columns >= 2 && list->headerItem() != nullptr)
      width = metrics.horizontalAdvance(list->headerItem()->text(column).left(1023));
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      width = std::max(width, metrics.horizontalAdvance(list->topLevelItem(i)->text(column).left(1023)));
    // A widest text of 100 pixels makes the first column 132 wide and a later one 116. A column
    // with no text keeps its width.
    if (width != 0) list->setColumnWidth(column, static_cast<uint16_t>(width + (column == 0 ? 32 : 16)));
  }
}

void SelectListItem(QTreeWidget* list, int item) {
  if (list == nullptr) return;
  QTreeWidgetItem* entry = list->topLevelItem(item);
  // A row number out of range gives null, and then neither the selection nor the focus changes.
  if (entry == nullptr) return;
  entry->setSelected(true);
  list->scrollToItem(entry, QAbstractItemView::EnsureVisible);
  list->setFocus();
}
