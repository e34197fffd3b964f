// Windows clipboard files holding one device-independent bitmap.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Loads the file's bitmap into the picture, or with a null picture only reports size, depth and description.
// Each output may be null. 1 when the file holds a single CF_DIB bitmap; one cut short of its rows opens with
// the rows it holds (the rest zero bytes) while its picture fits the rows' bytes (PictureFitsFile).
int ReadClipboardFile(const char* path, CPicture* picture, int* width, int* height, int* bits, char* name);

int LoadClipboardFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetClipboardFileInfo(const char* path, int* width, int* height, int* bits, char* name);
