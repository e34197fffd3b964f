// The picture window's Select, Sprite and Composition menus as menu-template popups.
#pragma once

#include <QString>

#include <span>

#include "vyx/menu_template.h"

std::span<const MenuTemplateItem> SelectionSpriteMenus();
// Whether a menu-bar popup of that title belongs to the picture window: shown only while a picture
// document is active.
bool IsPictureWindowPopup(const QString& title);
