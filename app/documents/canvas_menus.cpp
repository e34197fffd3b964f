/*
 * Builds the canvas's right-click popups from menu tables. A menu id selects a table whose first
 * entry is a title and whose last is an end marker; the entries after the title become a CVyxMenu,
 * which is attached to the main frame and then given its command states. The sprite table is a
 * constant, while the picture and composition tables are joined from the picture window's menus on
 * first use and then kept. Callers reach the builder through the document ports once it is
 * installed there.
 */
#include "app/documents/canvas_menus.h"

#include <QAction>

#include <vector>

#include "app/shell/main_frame.h"
#include "app/shell/picture_window_menu.h"
#include "app/shell/sprite_menus.h"
#include "docview/document_ports.h"
#include "docview/picture_canvas.h"
#include "docview/picture_command_ids.h"
#include "docview/sprite_command_ids.h"
#include "vyx/picture_menu.h"

namespace {

// Over the tracker: the Edit menu's clipboard commands, which act on the floating sprite or on the
// selection, with the sprite's own commands.
const MenuTemplateItem kSpriteMenu[] = {
    {0, "Sprite", kMenuPopup},
    {kCmdEditCut, "C&ut\tCtrl+X", 0},
    {kCmdEditCopy, "&Copy\tCtrl+C", 0},
    {kCmdSpriteMerge, "&Merge", 0},
    {kCmdEditDelete, "&Delete\tDel", 0},
    {kCmdSpriteSave, "&Save...", 0},
    {kCmdSpriteEdit, "&Edit", 0},
    {kCmdSpriteProperties, "&Properties...", 0},
    {0, nullptr, kMenuEnd},
};

// One popup holding the picture window's menus of that document mode.
std::vector<MenuTemplateItem> PopupOfMenus(const char* title, std::initializer_list<std::span<const MenuTemplateItem>> menus) {
  // Copies the entries of each menu, in the order given, between a new title and a closing end
  // marker.
  std::vector<MenuTemplateItem> items{{0, title, kMenuPopup}};
  for (std::span<const MenuTemplateItem> menu : menus) items.insert(items.end(), menu.begin(), menu.end());
  items.push_back({0, nullptr, kMenuEnd});
  return items;
}

std::span<const MenuTemplateItem> PictureMenu() {
  // Static because the returned span points into the vector, which has to outlive the call.
  static const std::vector<MenuTemplateItem> menu =
      PopupOfMenus("Picture", {PictureEditMenu(), PopupOf(SelectionSpriteMenus(), "&Select"), PictureImageMenu(),
                               PictureColorsMenu()});
  return menu;
}

std::span<const MenuTemplateItem> CompositionMenu() {
  static const std::vector<MenuTemplateItem> menu =
      PopupOfMenus("Composition", {PictureEditMenu(), PopupOf(SelectionSpriteMenus(), "&Select"),
                                   PopupOf(SelectionSpriteMenus(), "S&prite"), PopupOf(SelectionSpriteMenus(), "Compositio&n")});
  return menu;
}

// The menu and its submenus report to the main frame.
void AttachToFrame(CVyxMenu* menu, QWidget* owner) {
  // Recurses into each submenu; an item without one gives a null cast and ends that branch.
  menu->AttachPopup(owner, nullptr);
  for (QAction* action : menu->actions())
    if (auto* submenu = dynamic_cast<CVyxMenu*>(action->menu())) AttachToFrame(submenu, owner);
}

}  // namespace

std::span<const MenuTemplateItem> CanvasContextMenu(int menu) {
  switch (menu) {
    case kSpriteContextMenu: return kSpriteMenu;
    case kPictureContextMenu: return PictureMenu();
    case kCompositionContextMenu: return CompositionMenu();
    default: return {};
  }
}

QMenu* BuildCanvasContextMenu(int menu, QWidget* parent) {
  const std::span<const MenuTemplateItem> items = CanvasContextMenu(menu);
  // An unknown id gives an empty span, on which front() and subspan(1) below would be undefined.
  if (items.empty()) return nullptr;
  // The popup's own items, without its title entry.
  auto* popup = new CVyxMenu(QString::fromUtf8(items.front().text), parent);
  AppendMenuItems(popup, items.subspan(1));
  AttachToFrame(popup, MainFrame());
  ApplyCommandStates(popup);
  return popup;
}

void InstallCanvasMenus() { DocPorts().contextMenu = BuildCanvasContextMenu; }
