// Helpers for scroll bars and report-style list controls used by the dialogs.
#pragma once

#include <QString>

#include <vector>

class QScrollBar;
class QTreeWidget;

// Scroll notification codes.
enum ScrollCode : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};

// The bar's new position for a notification, clamped to its range and set on it; -1 for any other
// code (nothing changes) or without a bar.
int ComputeScrollPos(int code, int position, QScrollBar* bar, int line, int page);

// Item fields a list item description carries.
enum ListItemMask : unsigned {
  kListItemText = 1,
  kListItemImage = 2,
  kListItemParam = 4,
};

// Sub-item 0 inserts a new item at `item` (its parameter always stored) and answers its index, or -1;
// any other sub-item sets that column of the existing item and answers 1, or 0 when there is none.
int SetListItem(QTreeWidget* list, unsigned mask, int item, int subItem, const QString& text, int image,
                long long param);
// The first selected item from the top, or -1.
int GetFirstSelectedItem(const QTreeWidget* list);
// The indices of all selected items, ascending; empty when none is selected.
std::vector<int> GetSelectedItems(const QTreeWidget* list);
// Widens each column to its widest text (and its header text when there are at least two columns),
// plus 32 pixels for column 0 and 16 for the others; a column whose texts are all empty keeps its width.
void AutoSizeColumns(QTreeWidget* list, int columns);
// Selects the item, scrolls it fully into view and gives the list the keyboard focus.
void SelectListItem(QTreeWidget* list, int item);

// Roles under which an item keeps its image index and parameter.
inline constexpr int kListImageRole = 0x0100 + 1;
inline constexpr int kListParamRole = 0x0100 + 2;
