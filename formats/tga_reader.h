// Truevision Targa reader for the layouts this suite writes: true colour (24 and 32 bits) and 8-bit indexed
// pictures whose palette sits in a block of its own after the image id, raw or run-length coded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "include/progress_ops.h"

class CPicture;

struct TgaHeader {
  int imageType = 0;  // 2 raw, 10 run-length
  int depth = 0;      // 8, 24 or 32
  int width = 0;
  int height = 0;
  bool bottomFirst = true;
};

// Reads and checks the 18-byte header and skips the image id; 1 when the file is of a layout this reader takes.
int ReadTgaFileHeader(std::FILE* file, TgaHeader* header);
// The 256 palette entries (blue, green, red) of an 8-bit file; empty when the file is not one.
std::vector<uint8_t> ReadTgaPalette(const char* path);

int LoadTgaFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetTgaInfo(const char* path, int* width, int* height, int* bits, char* name);
