// Windows clipboard files holding one device-independent bitmap.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Loads the file's bitmap into the picture, or with a null picture only reports size, depth and description.
// Each output may be null. 1 when the file holds a single CF_DIB bitmap.
int ReadClipboardFile(const char* path, CPicture* picture, int* width, int* height, int* bits, char* name);

int LoadClipboardFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetClipboardFileInfo(const char* path, int* width, int* height, int* bits, char* name);
