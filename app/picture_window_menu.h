// The menu bar the main window shows while a picture document is active: the main menu's File, View
// and Help, with the picture document's Edit, Select, Image, Colors, Sprite and Composition menus.
#pragma once

#include <span>

#include "vyx/menu_template.h"

std::span<const MenuTemplateItem> PictureWindowMenu();

// The popups of the picture document's own commands, each a table that ends with its kMenuEnd entry.
std::span<const MenuTemplateItem> PictureEditMenu();
std::span<const MenuTemplateItem> PictureImageMenu();
std::span<const MenuTemplateItem> PictureColorsMenu();
