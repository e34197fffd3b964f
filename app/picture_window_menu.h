// The menu bar the main window shows while a picture document is active: the main menu's File, View
// and Help, with the picture document's Edit, Image and Colors menus and the selection, sprite and
// composition menus between them.
#pragma once

#include <span>

#include "vyx/menu_template.h"

std::span<const MenuTemplateItem> PictureWindowMenu();

// The popups of the picture document's own commands, each a table that ends with its kMenuEnd entry.
std::span<const MenuTemplateItem> PictureEditMenu();
std::span<const MenuTemplateItem> PictureImageMenu();
std::span<const MenuTemplateItem> PictureColorsMenu();
