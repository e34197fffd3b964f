/*
 * Turns flat item tables into nested Qt menus, looks items up by command id and binds shortcut
 * keys to commands. One recursive walk serves bars and menus alike: each popup entry starts an
 * inner walk that hands back the position where the outer one goes on. The id stored as an
 * action's data while building is what the later search reads.
 */
#include "vyx/menu_template.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

#include "vyx/command_target.h"
#include "vyx/held_key_gate.h"
#include "vyx/picture_menu.h"

namespace {

// Appends items from `at` up to the end marker of the current level (or the table's end) and answers
// the position behind it.
size_t AppendLevel(CVyxMenu* menu, QMenuBar* bar, std::span<const MenuTemplateItem> items, size_t at) {
  // For the table popup, item, end, popup, the inner walk starts at 1, meets the end marker at 2
  // and answers 3, where this loop finds the next popup.
  while (at < items.size()) {
    const MenuTemplateItem& item = items[at++];
    if (item.flags & kMenuEnd) return at;
    const QString text = QString::fromUtf8(item.text != nullptr ? item.text : "");
    if (item.flags & kMenuPopup) {
      QWidget* parent = menu != nullptr ? static_cast<QWidget*>(menu) : bar;
      auto* popup = new CVyxMenu(text, parent);
      // Moves `at` past the popup's whole content; without it the nested items would be added a
      // second time at this level.
      at = AppendLevel(popup, nullptr, items, at);
      if (menu != nullptr)
        menu->addMenu(popup);
      else
        bar->addMenu(popup);
      continue;
    }
    if (menu == nullptr) continue;  // a bar holds popups only
    if (item.flags & kMenuSeparator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(text);
    action->setData(item.id);
    action->setEnabled(!(item.flags & kMenuGrayed));
    if (item.flags & kMenuChecked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  return at;
}

// Depth first, in menu order. An action that opens a submenu is searched but never matched itself.
QAction* FindInActions(const QList<QAction*>& actions, int id) {
  for (QAction* action : actions) {
    if (action->menu() != nullptr) {
      if (QAction* found = FindInActions(action->menu()->actions(), id)) return found;
    } else if (ActionCommandId(action) == id) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

void BuildMenuBar(QMenuBar* bar, std::span<const MenuTemplateItem> items) { AppendLevel(nullptr, bar, items, 0); }

void AppendMenuItems(CVyxMenu* menu, std::span<const MenuTemplateItem> items) { AppendLevel(menu, nullptr, items, 0); }

QAction* FindCommandAction(const QWidget* menuOrBar, int id) {
  // Actions without a command id count as 0, so a search for 0 would stop at a separator.
  return menuOrBar != nullptr && id != 0 ? FindInActions(menuOrBar->actions(), id) : nullptr;
}

void InstallAccelerators(QWidget* window, std::span<const AcceleratorEntry> keys) {
  // Made at the first entry that does not repeat, then shared by the later ones.
  CHeldKeyGate* gate = nullptr;
  for (const AcceleratorEntry& entry : keys) {
    auto* action = new QAction(window);
    const QKeySequence sequence = QKeySequence::fromString(QString::fromUtf8(entry.keys), QKeySequence::PortableText);
    action->setShortcut(sequence);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setAutoRepeat(entry.repeats);
    const int id = entry.id;
    if (entry.repeats) {
      QObject::connect(action, &QAction::triggered, window, [window, id] { SendCommand(window, id); });
    } else {
      if (gate == nullptr) gate = new CHeldKeyGate(window);
      const int key = sequence.isEmpty() ? 0 : sequence[0].key();
      QObject::connect(action, &QAction::triggered, window, [window, gate, key, id] {
        if (gate->Pass(key)) SendCommand(window, id);
      });
    }
    // Qt only fires the shortcut of an action that has been added to a widget.
    window->addAction(action);
  }
}
