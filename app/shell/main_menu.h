// The main window's resources as tables: menu 128, accelerator table 128, the tool-bar buttons and the
// status prompts of the string table.
#pragma once

#include <span>

#include "vyx/menu_template.h"
#include "vyx/picture_menu.h"
#include "vyx/tool_bar.h"

std::span<const MenuTemplateItem> MainMenu();
std::span<const AcceleratorEntry> MainAccelerators();
// The tool bar's buttons, ended by id -1.
const ToolBarEntry* MainToolBarButtons();
// The menu pictures: the tool bar's commands with their pictures, ended by id 0.
const MenuPictureKey* MainMenuPictures();

// The status prompt of a command (the text before the first line feed of its string); null when none.
const char* CommandPrompt(int id);
// The application title, string 128 ("\xA7" is the single byte of the classic code page).
inline constexpr const char* kApplicationTitle = "\u00A7 Orvex Ky R1.2";
