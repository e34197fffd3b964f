// Windows and OS/2 bitmap files (BMP, DIB, RLE, OS2 rows of the format table). Uncompressed 8- and 24-bit
// bitmaps are read directly; every other kind goes through the codec library's BMP decoder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "include/progress_ops.h"

class CPicture;

// Reads a bitmap's info header and colour table from the current file position: a 40-byte info header
// (an OS/2 core header is widened to one) followed by the colour table as 4-byte entries blue, green, red, 0.
// When the file has a file header the position is left at the pixel data. Empty when the header is unusable.
std::vector<uint8_t> ReadDibHeader(std::FILE* file);
// Entries of the colour table that ReadDibHeader keeps for a header.
uint32_t DibColorCount(const uint8_t* header);

int LoadBmpFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetBmpInfo(const char* path, int* width, int* height, int* bits, char* name);
int LoadBmpWithCodec(const char* path, CPicture* picture, ProgressOps* progress);
