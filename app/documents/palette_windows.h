// The palette windows in the main program: the Palette tool window, built with the other tool windows
// and toggled by the Palette command, and the Palette Editor run on the current palette.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "picture/color_table.h"

// Registers the Palette window's builder and the Palette Editor command; called once before the main
// frame is made.
void InstallPaletteWindows();
// Runs the Palette Editor on the table; 1 when OK replaced it, 2 when it stays as it was.
int RunPaletteEditor(CColorTable& table);
// Change Color Depth's custom palette: the editor run on the current palette; after OK its entries as
// blue, green, red triples, after Cancel nothing.
std::optional<std::vector<uint8_t>> EditCurrentPaletteEntries();
