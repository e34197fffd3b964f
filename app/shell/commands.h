// The program's command ids, and the table through which the code of each command takes part: a
// handler, and the rule that enables and checks its menu items and tool-bar buttons. A command nobody
// handles stays disabled.
#pragma once

#include <functional>

enum CommandId : int {
  kCmdFileNew = 57600,
  kCmdFileOpen = 57601,
  kCmdFileSave = 57603,
  kCmdPrintSetup = 57606,
  kCmdPrint = 57607,
  kCmdPrintPreview = 57609,
  kCmdCopy = 57634,
  kCmdCut = 57635,
  kCmdPaste = 57637,
  kCmdUndo = 57643,
  kCmdRedo = 57644,
  kCmdAbout = 57664,
  kCmdExit = 57665,
  kCmdHelpContents = 57670,
  kCmdNextPane = 57680,
  kCmdPrevPane = 57681,
  kCmdToolBar = 59392,
  kCmdStatusBar = 59393,
  kCmdShellOpen = 32772,
  kCmdOpenInProgram = 32776,
  kCmdProperties = 32777,
  kCmdPasteAsNew = 32780,
  kCmdEmptyClipboard = 32782,
  kCmdSelectAll = 32794,
  kCmdSelectNone = 32795,
  kCmdBrushOptions = 32801,
  kCmdPalette = 32802,
  kCmdExplorerBar = 32803,
  kCmdDrawingTools = 32804,
  kCmdHistogram = 32809,
  kCmdFillingOptions = 32810,
  kCmdInfoWindow = 32811,
  kCmdFullScreenPreview = 32812,
  kCmdFullScreenEdit = 32822,
  kCmdPaletteEditor = 32823,
  kCmdNewComposition = 32833,
  kCmdCompositionTools = 32834,
  kCmdBrowseFolder = 32836,
  kCmdPreferences = 32837,
  kCmdGridOptions = 32838,
  kCmdPageSetup = 32839,
  kCmdAcquire = 32844,
  kCmdSelectSource = 32845,
  kCmdRefreshThumbnails = 32847,
  kCmdLoadComposition = 32849,
  kCmdCloseAll = 32855,
  kCmdZoomInKey = 32865,    // ">": the picture view zooms in
  kCmdZoomOutKey = 32866,   // "<": zooms out
  kCmdGrowBrush = 32867,    // "+": the paint brush grows
  kCmdShrinkBrush = 32868,  // "-": shrinks
};

// The state a command's items show.
struct CommandState {
  bool enabled = true;
  bool checked = false;
};

struct CommandEntry {
  std::function<void()> handler;
  std::function<CommandState()> update;  // none: enabled, not checked
};

// Installs (or replaces) the handling of a command.
void RegisterCommand(int id, CommandEntry entry);
void UnregisterCommand(int id);
bool HasCommand(int id);
// Runs the command's handler; false when nobody handles it.
bool RunCommand(int id);
// The state of its items: disabled when nobody handles it.
CommandState QueryCommandState(int id);
