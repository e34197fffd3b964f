// The format-table rows of the suite's own files: a composition (.ovc) or a sprite (.ovs) loaded as one
// flat picture, and their info functions, which read only the file's header.
#pragma once

#include "include/progress_ops.h"

class CPicture;

int LoadCompositionAsPicture(const char* path, CPicture* picture, ProgressOps* progress);
int GetCompositionFileInfo(const char* path, int* width, int* height, int* bits, char* name);
int LoadSpriteAsPicture(const char* path, CPicture* picture, ProgressOps* progress);
int GetSpriteFileInfo(const char* path, int* width, int* height, int* bits, char* name);
