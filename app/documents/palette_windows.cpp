/*
 * Connects the palette windows to the program: a builder and a command are registered once, and
 * both ways into the editor work directly on the shared current palette, so an accepted edit stays
 * current for the whole program.
 */
#include "app/documents/palette_windows.h"

#include "app/shell/commands.h"
#include "app/shell/main_frame.h"
#include "app/shell/tool_windows.h"
#include "app/shell/ui_state.h"
#include "dialogs/palette_dlg.h"
#include "dialogs/palette_editor_dlg.h"

void InstallPaletteWindows() {
  RegisterToolWindowBuilder(ToolWindowId::kPalette, [](QWidget* parent) -> CVyxWindow* { return new CPaletteDlg(parent); });
  RegisterCommand(kCmdPaletteEditor, {[] { RunPaletteEditor(UiState().palette); }, {}});
}

int RunPaletteEditor(CColorTable& table) {
  CPaletteEditorDlg editor(MainFrame());
  return editor.EditPalette(table);
}

std::optional<std::vector<uint8_t>> EditCurrentPaletteEntries() {
  CColorTable& palette = UiState().palette;
  // Any result but 1 means the table was not replaced, and the caller gets no value rather than an
  // empty list.
  if (RunPaletteEditor(palette) != 1) return std::nullopt;
  std::vector<uint8_t> entries;
  entries.reserve(3 * static_cast<size_t>(palette.GetCount()));
  // Flattens the entries three bytes at a time: 4 colours give 12 bytes.
  for (const PaletteEntry& entry : palette.GetEntries()) entries.insert(entries.end(), entry.begin(), entry.end());
  return entries;
}
