// The main window's resources as tables: menu 128, accelerator table 128, the tool-bar buttons and the
// status prompts of the string table.
#pragma once

#include <span>

struct MenuItem {
  int id;            // 0: a separator; -1: a popup whose items follow until the next popup
  const char* text;  // "\t" separates the shortcut shown
};
std::span<const MenuItem> MainMenu();

struct Accelerator {
  const char* keys;  // in the key-sequence text form
  int id;
};
std::span<const Accelerator> MainAccelerators();

struct ToolBarButton {
  int id;
  int themeKey;
};
std::span<const ToolBarButton> MainToolBarButtons();

// The status prompt of a command (the text before the first line feed of its string); null when none.
const char* CommandPrompt(int id);
// The application title, string 128 ("\xA7" is the single byte of the classic code page).
inline constexpr const char* kApplicationTitle = "\u00A7 Orvex Ky R1.2";
