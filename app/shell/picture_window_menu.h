// The menu bar the main window shows while a picture document is active: the main menu's File, View
// and Help, with the picture document's Edit, Select, Image, Colors, Sprite and Composition menus.
#pragma once

#include <span>
#include <string_view>

#include "vyx/menu_template.h"

std::span<const MenuTemplateItem> PictureWindowMenu();

// The popup of that title in a menu table, its closing entry included; empty when there is none.
std::span<const MenuTemplateItem> PopupOf(std::span<const MenuTemplateItem> menu, std::string_view title);

// The popups of the picture document's own commands, each a table that ends with its kMenuEnd entry.
std::span<const MenuTemplateItem> PictureEditMenu();
std::span<const MenuTemplateItem> PictureImageMenu();
std::span<const MenuTemplateItem> PictureColorsMenu();
