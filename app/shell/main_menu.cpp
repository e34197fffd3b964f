/*
 * Holds the main window's menus, keys, tool-bar buttons and status prompts as constant tables and
 * hands them out through a few small functions. The tables are tied together only by command
 * number, so a command's entries have to use the same one in each. The button table serves twice:
 * it describes the tool bar and also supplies the pictures for the menu items. Menus and keys are
 * returned with their length, while buttons and menu pictures are bare pointers whose end is
 * marked by a last entry. What is returned lives as long as the program and isn't the caller's to
 * free.
 */
#include "app/shell/main_menu.h"

#include <vector>

#include "app/shell/commands.h"

namespace {

// A flat list: a popup entry opens a menu, and what follows belongs to it up to its kMenuEnd, so
// each popup needs one. Popups, separators and ends carry command 0. A key named after a tab also
// stands in kAccelerators, and the two have to be changed together: "&Save\tCtrl+S" goes with the
// Ctrl+S entry there.
const MenuTemplateItem kMenu[] = {
    {0, "&File", kMenuPopup},
    {kCmdFileNew, "&New\tCtrl+N", 0},
    {kCmdFileOpen, "&Open...\tCtrl+O", 0},
    {kCmdFileSave, "&Save\tCtrl+S", 0},
    {kCmdBrowseFolder, "&Browse folder...\tCtrl+B", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdNewComposition, "New &composition", 0},
    {kCmdLoadComposition, "&Load...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdCloseAll, "Close All", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdSelectSource, "Se&lect Source...", 0},
    {kCmdAcquire, "&Acquire...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdPageSetup, "Page Setup...", 0},
    {kCmdPrintSetup, "P&rint Setup...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdPreferences, "&Preferences", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdExit, "E&xit", 0},
    {0, nullptr, kMenuEnd},
    {0, "&Edit", kMenuPopup},
    {kCmdPaste, "&Paste\tCtrl+V", 0},
    {kCmdPasteAsNew, "Paste &as new image", 0},
    {kCmdEmptyClipboard, "&Empty Clipboard", 0},
    {0, nullptr, kMenuEnd},
    {0, "&View", kMenuPopup},
    {kCmdToolBar, "&Toolbar", 0},
    {kCmdStatusBar, "&Status Bar", 0},
    {kCmdExplorerBar, "&Explorer Bar", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdDrawingTools, "Drawing Tools", 0},
    {kCmdCompositionTools, "Composition Tools", 0},
    {kCmdPalette, "&Palette", 0},
    {kCmdBrushOptions, "&Brush Options", 0},
    {kCmdFillingOptions, "&Filling Options", 0},
    {kCmdInfoWindow, "&Info window", 0},
    {kCmdGridOptions, "Grid options", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdFullScreenEdit, "Full Screen &Edit", 0},
    {0, nullptr, kMenuEnd},
    {0, "&Colors", kMenuPopup},
    {kCmdPaletteEditor, "&Editor", 0},
    {0, nullptr, kMenuEnd},
    {0, "&Help", kMenuPopup},
    {kCmdHelpContents, "&Contents\tF1", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdAbout, "&About OrvexKy...", 0},
    {0, nullptr, kMenuEnd},
};

// One command may have several keys, as Ctrl+C and Ctrl+Ins both copy, and some commands here,
// such as undo, have no item in the menus above.
const AcceleratorEntry kAccelerators[] = {
    {"+", kCmdGrowBrush},       {"-", kCmdShrinkBrush},       {"<", kCmdZoomOutKey, false},
    {">", kCmdZoomInKey, false},     {"Ctrl+A", kCmdSelectAll},    {"Ctrl+B", kCmdBrowseFolder},
    {"Ctrl+C", kCmdCopy},       {"Ctrl+Ins", kCmdCopy},       {"Ctrl+D", kCmdSelectNone},
    {"Ctrl+N", kCmdFileNew},    {"Ctrl+O", kCmdFileOpen},     {"Ctrl+P", kCmdPrint},
    {"Ctrl+S", kCmdFileSave},   {"Ctrl+V", kCmdPaste},        {"Shift+Ins", kCmdPaste},
    {"Ctrl+X", kCmdCut},        {"Shift+Del", kCmdCut},       {"Ctrl+Y", kCmdRedo},
    {"Ctrl+Z", kCmdUndo},       {"Alt+Backspace", kCmdUndo},  {"F5", kCmdRefreshThumbnails},
    {"F6", kCmdNextPane},       {"Shift+F6", kCmdPrevPane},   {"F1", kCmdHelpContents},
};

// Pairs a command with its picture's key. The -1 entry must stay last, because readers walk the
// table until they meet it and would otherwise run past its end.
const ToolBarEntry kButtons[] = {
    {kCmdFileNew, 1037},       {kCmdFileOpen, 1041},       {kCmdFileSave, 1065},        {kCmdPrint, 1057},
    {kCmdPrintPreview, 1059},  {kCmdCut, 1011},            {kCmdCopy, 1007},            {kCmdPaste, 1053},
    {kCmdDrawingTools, 1073},  {kCmdPalette, 1049},        {kCmdBrushOptions, 1004},    {kCmdExplorerBar, 1076},
    {kCmdInfoWindow, 1032},    {kCmdFullScreenPreview, 1078}, {kCmdFillingOptions, 1021}, {kCmdHelpContents, 1025},
    {kCmdAbout, 1000},         {kCmdExit, 1017},          {-1, 0},
};


// The text up to the first line feed is the status prompt; the shorter wording after it is
// optional, and the main frame cuts it off before showing the prompt.
struct Prompt {
  int id;
  const char* text;
};
// Commands without a line here, such as Exit and About, have no prompt.
const Prompt kPrompts[] = {
    {kCmdEmptyClipboard, "Delete Clipboard content\nEmpty Clipboard"},
    {kCmdPasteAsNew, "Insert Clipboard contents as a new picture\nPaste"},
    {kCmdPaste, "Insert Clipboard contents\nPaste"},
    {kCmdProperties, "Displays the porperties of the current selected file"},
    {kCmdShellOpen, "Open the current selected file using the associated program"},
    {kCmdOpenInProgram, "Open the current selected file as a Orvex Ky document"},
    {kCmdBrushOptions, "Show or hide the brush options\nToggle Brush Options"},
    {kCmdPalette, "Show or hide the palette\nToggle Palette"},
    {kCmdFillingOptions, "Show or hide the filling options\nToggle Filling Options"},
    {kCmdInfoWindow, "Show or hide the info window\nToggle Info"},
    {kCmdGridOptions, "Show or hide the grill options"},
    {kCmdExplorerBar, "Show or hide the explorer bar\nToggle Explorer"},
    {kCmdDrawingTools, "Show or hide the drawing tools\nToggle Tools"},
    {kCmdCompositionTools, "Show or hide the composition tools"},
    {kCmdToolBar, "Show or hide the toolbar\nToggle ToolBar"},
    {kCmdStatusBar, "Show or hide the status bar\nToggle StatusBar"},
    {kCmdFullScreenEdit, "Edit the current picture using all available screen space"},
    {kCmdPaletteEditor, "Open the palette editor"},
    {kCmdHelpContents, "Display the table of contents for the online documentation"},
    {kCmdSelectSource, "Select TWAIN image source\nSelect Source"},
    {kCmdAcquire, "Acquire an image from current TWAIN source\nAcquire"},
};

}  // namespace

std::span<const MenuTemplateItem> MainMenu() { return kMenu; }
std::span<const AcceleratorEntry> MainAccelerators() { return kAccelerators; }
const ToolBarEntry* MainToolBarButtons() { return kButtons; }
// Builds the list on the first call and keeps it unchanged, so the pointer stays valid for later
// callers. A picture changed in kButtons changes for the menu item too.
const MenuPictureKey* MainMenuPictures() {
  static const std::vector<MenuPictureKey> pictures = [] {
    std::vector<MenuPictureKey> list;
    for (const ToolBarEntry* button = kButtons; button->id != -1; ++button) list.push_back({button->id, button->key});
    // The end mark here is command 0, not the -1 that ends the buttons.
    list.push_back({0, 0});
    return list;
  }();
  return pictures.data();
}

// Returns the whole text, with any line feed in it, or null when the command has none, so callers
// must check before using it. The first match wins if a command is listed twice.
const char* CommandPrompt(int id) {
  for (const Prompt& prompt : kPrompts)
    if (prompt.id == id) return prompt.text;
  return nullptr;
}
