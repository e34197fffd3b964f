// Menus and accelerators as tables beside the code that uses them. Every command item carries its
// command id; CVyxMenu sends a chosen item's id as a command, and the accelerators of a window send
// theirs the same way.
#pragma once

#include <span>

class QAction;
class QMenuBar;
class QWidget;
class CVyxMenu;

enum MenuTemplateFlags : int {
  kMenuGrayed = 0x1,
  kMenuChecked = 0x8,
  kMenuPopup = 0x10,  // the following entries, up to the matching kMenuEnd entry, are its items
  kMenuEnd = 0x80,  // closes the innermost open popup; its id and text are not used
  kMenuSeparator = 0x800,
};

struct MenuTemplateItem {
  int id;
  const char* text;  // "&Copy\tCtrl+C": the text after the tab is shown as the item's key
  int flags;
};

// One key of an accelerator table, as Qt's portable key text ("Ctrl+C", "Del", "F1").
struct AcceleratorEntry {
  const char* keys;
  int id;
  // Off: a held key gives the command once per press, not once per auto-repeat.
  bool repeats = true;
};

// Appends the popups of the template to the bar as CVyxMenu objects owned by it.
void BuildMenuBar(QMenuBar* bar, std::span<const MenuTemplateItem> items);
// Appends the items to the menu; nested popups become CVyxMenu submenus.
void AppendMenuItems(CVyxMenu* menu, std::span<const MenuTemplateItem> items);
// The first item with that command id in the menu, the bar or their submenus; null when none.
QAction* FindCommandAction(const QWidget* menuOrBar, int id);
// Makes each key of the table send its id as a command while the window (or a child) has the focus.
void InstallAccelerators(QWidget* window, std::span<const AcceleratorEntry> keys);
