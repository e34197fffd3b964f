// The picture canvas's context menus: 336 over the tracker (the sprite menu), 337 over a picture and
// 338 over a composition. Their items are enabled by the command table and their commands go to the main
// frame, as the picture window's own menus do.
#pragma once

#include <span>

#include "vyx/menu_template.h"

class QMenu;
class QWidget;

// The menu's table (one popup and its items); empty for another id.
std::span<const MenuTemplateItem> CanvasContextMenu(int menu);
// The popup of the menu under the parent, ready to be shown; null for another id.
QMenu* BuildCanvasContextMenu(int menu, QWidget* parent);
// Installs the builder into the document ports.
void InstallCanvasMenus();
