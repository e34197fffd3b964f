// MacPaint files: 576 x 720 black-and-white pictures, each row PackBits coded after a 512-byte header.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Loads the file into the picture, or with a null picture reports the size, depth and description of a file
// it would load (every row is decoded to tell).
int ReadMacPaintFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                     char* name);

int LoadMacPaintFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetMacPaintInfo(const char* path, int* width, int* height, int* bits, char* name);
