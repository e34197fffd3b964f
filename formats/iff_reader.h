// IFF interleaved bitmaps (ILBM): palette pictures of 1 to 8 planes and true-colour pictures of up to 24.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Loads the file into the picture, or with a null picture only reports size, plane count and description.
// The outputs may already be written when the result is 0 (a colour map of the wrong size follows the
// header chunk). A body cut short of its rows opens with the rows it holds (what it lacks is 0: colour 0, or
// black) while the picture fits the body's bytes (PictureFitsFile).
int ReadIlbmFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                 char* name);

int LoadIlbmFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetIlbmInfo(const char* path, int* width, int* height, int* bits, char* name);
