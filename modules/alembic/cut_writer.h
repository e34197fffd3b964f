// Dr. Halo CUT files for the CUT export: run-length coded rows of palette indexes, and beside them the
// companion palette file (the same name with the extension ".pal").
#pragma once

#include <string>

#include "include/progress_ops.h"

class CPicture;

// The palette file's path: the CUT path with the extension of its file-name part replaced by ".pal" (a dot
// in a folder name is never taken for one).
std::string HaloPalettePath(const std::string& cutPath);

// Orders the picture's palette by ascending red + green + blue; answers the palette count - 1.
int SortPaletteByBrightness(CPicture* picture);

// Writes the palette file of the picture's (sorted) palette beside the CUT path; 1 written, 0 when it cannot
// be, the previous file then being kept.
int WriteHaloPalette(const std::string& cutPath, const CPicture* picture);

// Reduces the picture to 256 colours (dithered; the picture is changed), sorts its palette by brightness
// and writes the CUT file and its palette file. Each replaces its target only once it is whole: 1 written;
// 0 when either cannot be written or the progress asked to stop, no file being touched when the rows
// could not be coded.
int WriteCutFile(const char* path, CPicture* picture, ProgressOps* progress);
