// Owner-drawn picture menus: a process-wide table of small pictures by command id, prepared once from
// the theme, and CVyxMenu, a menu that, each time it opens, draws every item with a table entry itself:
// its picture beside the text, a gradient behind the highlighted item, embossed text for unavailable
// items and a sunken frame around checked ones. Items carry their command id as data; a triggered item
// sends its id as a command.
#pragma once

#include <QMenu>
#include <QSize>
#include <QString>

#include <memory>

#include "picture/picture.h"
#include "vyx/win_rect.h"

// A command id and the theme key of its picture (key + 1 is the disabled picture); id 0 ends a list.
struct MenuPictureKey {
  int id;
  int key;
};

struct MenuPictureEntry {
  int id = 0;
  QString text;  // the item's text as first seen; empty before
  bool hasText = false;
  WinRect textBox;  // the measured text widened by the picture
  std::unique_ptr<CPicture> highlighted;  // on the active caption colour
  std::unique_ptr<CPicture> normal;  // on the button face
  std::unique_ptr<CPicture> disabled;  // key + 1 on the button face
};

// The recent-file commands keep the ordinary look.
inline constexpr int kFirstRecentFileCommand = 57616;
inline constexpr int kLastRecentFileCommand = 57631;

// The side of the check-mark square, which every menu picture fills: the menu font's height, as the
// desktop sizes its check marks, and never below the classic 13.
int MenuCheckSize();
// The widest a menu item may be: the screen's available width.
int MenuFullScreenWidth();

// Appends one entry per pair. A key that gives no picture leaves that picture null.
void LoadMenuPictures(const MenuPictureKey* pairs);
// The index of the first entry with that id; -1 when none, and always for the recent-file commands.
int FindMenuPicture(int id);
int MenuPictureCount();
const MenuPictureEntry* GetMenuPicture(int index);

// Item states as the menu reports them when an item is drawn.
enum MenuItemState : int {
  kMenuItemGrayed = 1,
  kMenuItemSelected = 2,
  kMenuItemChecked = 4,
};

// Draws the owner-drawn item of a table index into the item rectangle; an unknown index draws nothing.
void DrawMenuItem(QPainter& painter, const QRect& item, int index, int state);
// The item size of a table index; 1 x 1 for an unknown index.
QSize MeasureMenuItem(int index);

// The command id an action carries, or 0.
int ActionCommandId(const QAction* action);

class CVyxMenu : public QMenu {
 public:
  explicit CVyxMenu(const QString& title = QString(), QWidget* parent = nullptr);

  // Keeps the owner (that triggered items report to; the parent chain when null) and a data pointer for
  // the caller, then makes the items owner-drawn.
  void AttachPopup(QWidget* owner, void* data);
  QWidget* Owner() const { return owner_; }
  void* Data() const { return data_; }
  // Marks every item that has a table entry (except separators, submenus and recent files) owner-drawn,
  // keeps its text in the entry the first time and measures the entry's text. Runs each time the menu
  // is about to open.
  void MakeOwnerDraw();
  // The table index of an owner-drawn action, or -1.
  static int OwnerDrawIndex(const QAction* action);
  // The table index of the item the menu is measuring or drawing, or -1.
  int CurrentIndex() const { return OwnerDrawIndex(current_); }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

 private:
  QWidget* owner_ = nullptr;
  void* data_ = nullptr;
  mutable const QAction* current_ = nullptr;
};
