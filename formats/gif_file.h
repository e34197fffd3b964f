// GIF row of the format table: load and info through the codec library's GIF decoder.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// 1 when the file begins "GIF87a" or "GIF89a".
int IsGifFile(const char* path);
int LoadGifFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetGifInfo(const char* path, int* width, int* height, int* bits, char* name);
