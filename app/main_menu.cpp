/*
 * Holds the main window's menu, accelerators, tool-bar buttons and prompts as constant tables and
 * hands them out as spans. The tables are tied together only by command id: the frame uses it to
 * find a menu item's icon among the buttons, its keys among the accelerators and a button's tool
 * tip among the prompts. Row order in the menu and button tables is the order on screen. The data
 * is static, so spans and text pointers stay valid while the program runs.
 */
#include "app/main_menu.h"

#include <cstring>

#include "app/commands.h"

namespace {

// Separators carry a null text, so the id has to be checked before the text is read. The keys
// after a tab are only text; the working shortcut is the row in kAccelerators, and a change has to
// be made in both.
const MenuItem kMenu[] = {
    {-1, "&File"},
    {kCmdFileNew, "&New\tCtrl+N"},
    {kCmdFileOpen, "&Open...\tCtrl+O"},
    {kCmdBrowseFolder, "&Browse folder...\tCtrl+B"},
    {0, nullptr},
    {kCmdNewComposition, "New &composition"},
    {kCmdLoadComposition, "&Load..."},
    {0, nullptr},
    {kCmdCloseAll, "Close All"},
    {0, nullptr},
    {kCmdSelectSource, "Se&lect Source..."},
    {kCmdAcquire, "&Acquire..."},
    {0, nullptr},
    {kCmdPageSetup, "Page Setup..."},
    {kCmdPrintSetup, "P&rint Setup..."},
    {0, nullptr},
    {kCmdPreferences, "&Preferences"},
    {0, nullptr},
    {kCmdExit, "E&xit"},
    {-1, "&Edit"},
    {kCmdPaste, "&Paste\tCtrl+V"},
    {kCmdPasteAsNew, "Paste &as new image"},
    {kCmdEmptyClipboard, "&Empty Clipboard"},
    {-1, "&View"},
    {kCmdToolBar, "&Toolbar"},
    {kCmdStatusBar, "&Status Bar"},
    {kCmdExplorerBar, "&Explorer Bar"},
    {0, nullptr},
    {kCmdDrawingTools, "Drawing Tools"},
    {kCmdCompositionTools, "Composition Tools"},
    {kCmdPalette, "&Palette"},
    {kCmdBrushOptions, "&Brush Options"},
    {kCmdFillingOptions, "&Filling Options"},
    {kCmdInfoWindow, "&Info window"},
    {kCmdGridOptions, "Grid options"},
    {0, nullptr},
    {kCmdFullScreenEdit, "Full Screen &Edit"},
    {-1, "&Colors"},
    {kCmdPaletteEditor, "&Editor"},
    {-1, "&Help"},
    {kCmdHelpContents, "&Contents\tF1"},
    {0, nullptr},
    {kCmdAbout, "&About OrvexKy..."},
};

// An id may have several rows: Ctrl+C and Ctrl+Ins both copy. It also need not be in the main
// menu, as with kCmdSelectAll, and then only the key reaches it from here.
const Accelerator kAccelerators[] = {
    {"+", kCmdZoomIn},          {"-", kCmdZoomOut},           {"<", kCmdZoomInKey},
    {">", kCmdZoomOutKey},      {"Ctrl+A", kCmdSelectAll},    {"Ctrl+B", kCmdBrowseFolder},
    {"Ctrl+C", kCmdCopy},       {"Ctrl+Ins", kCmdCopy},       {"Ctrl+D", kCmdSelectNone},
    {"Ctrl+N", kCmdFileNew},    {"Ctrl+O", kCmdFileOpen},     {"Ctrl+P", kCmdPrint},
    {"Ctrl+S", kCmdFileSave},   {"Ctrl+V", kCmdPaste},        {"Shift+Ins", kCmdPaste},
    {"Ctrl+X", kCmdCut},        {"Shift+Del", kCmdCut},       {"Ctrl+Y", kCmdRedo},
    {"Ctrl+Z", kCmdUndo},       {"Alt+Backspace", kCmdUndo},  {"F5", kCmdRefreshThumbnails},
    {"F6", kCmdNextPane},       {"Shift+F6", kCmdPrevPane},   {"F1", kCmdHelpContents},
};

// The number is the theme key of the normal picture, and the frame takes the disabled one from the
// next key, so 1037 also uses 1038. The same key supplies the icon of the menu item with that id.
const ToolBarButton kButtons[] = {
    {kCmdFileNew, 1037},       {kCmdFileOpen, 1041},       {kCmdFileSave, 1065},        {kCmdPrint, 1057},
    {kCmdPrintPreview, 1059},  {kCmdCut, 1011},            {kCmdCopy, 1007},            {kCmdPaste, 1053},
    {kCmdDrawingTools, 1073},  {kCmdPalette, 1049},        {kCmdBrushOptions, 1004},    {kCmdExplorerBar, 1076},
    {kCmdInfoWindow, 1032},    {kCmdFullScreenPreview, 1078}, {kCmdFillingOptions, 1021}, {kCmdHelpContents, 1025},
    {kCmdAbout, 1000},         {kCmdExit, 1017},
};

// The text before the line feed is for the status bar and the rest is the tool tip; without a line
// feed the whole text serves as both.
struct Prompt {
  int id;
  const char* text;
};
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

// Each span takes its length from the array, so a new row needs no count or end mark.
std::span<const MenuItem> MainMenu() { return kMenu; }
std::span<const Accelerator> MainAccelerators() { return kAccelerators; }
std::span<const ToolBarButton> MainToolBarButtons() { return kButtons; }

// The first match wins. The text comes back whole, line feed included, and the caller cuts out the
// part it needs.
const char* CommandPrompt(int id) {
  for (const Prompt& prompt : kPrompts)
    if (prompt.id == id) return prompt.text;
  return nullptr;
}
