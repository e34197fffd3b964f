// Single-layer Photoshop files (version 1) for the PSD export: RGB with three 8-bit channels, or indexed
// colour with one 8-bit channel and a 256-entry colour table; raw or PackBits coded.
#pragma once

#include <cstdint>

#include "include/progress_ops.h"

class CPicture;
class CStream;

// Writes a 32-bit big-endian length and the data.
void WritePsdSection(CStream& out, const uint8_t* data, uint32_t length);

// A picture of 8 bits or less with a palette is written indexed unless rgb is set: always at depth 8, the
// palette's entries first in the colour table and zeros after them. The file replaces the target only once
// it is whole: 1 written; 0 when the file cannot be written or the progress asked to stop, the previous
// file then being kept.
int WritePsdFile(const char* path, const CPicture* picture, int compress, int rgb, ProgressOps* progress);
