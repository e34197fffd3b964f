// The picture window's Select, Sprite and Composition menus as menu-template popups.
#pragma once

#include <span>

#include "vyx/menu_template.h"

std::span<const MenuTemplateItem> SelectionSpriteMenus();
