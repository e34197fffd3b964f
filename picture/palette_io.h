// The indexed palette file (.oip): a 40-byte header with the magic "palette%orvexky", version 1 and the
// entry count, then 3 bytes per entry in blue, green, red order.
#pragma once

#include <string>

#include "picture/color_table.h"

// Writes the table through a temporary file that replaces the target only once it is complete, so a
// failed write never destroys an earlier file. 1 when written, -1 when the file cannot be created or
// written.
int WritePaletteFile(const std::string& path, const CColorTable& table);

// Reads a palette file into the table. 1 when read; -1 when the file cannot be opened; -2 when it is not
// a palette file (other magic, a count outside 1..32000, or fewer entries than its count promises); -3 when its
// version is newer than 1. On failure the table is unchanged.
int ReadPaletteFile(const std::string& path, CColorTable& table);
