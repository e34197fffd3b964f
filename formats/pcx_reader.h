// ZSoft PaintBrush reader for the layout this suite writes: one plane of run-length coded 8-bit indices,
// the picture size in the words at 12 and 14, and a 256-entry palette in the last 768 bytes.
#pragma once

#include <cstdint>

#include "include/progress_ops.h"

class CPicture;

// The palette at the end of the file as 256 entries blue, green, red; 0 when the file cannot be read.
int ReadPcxPalette(const char* path, uint8_t* palette);

int LoadPcxFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetPcxInfo(const char* path, int* width, int* height, int* bits, char* name);
