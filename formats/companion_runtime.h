// Picture import through the companion image runtime, which the JPEG loader calls for JPEG files whose first
// segment is not JFIF (EXIF pictures from cameras, for instance). The module that runs the runtime's bridge
// installs the bridge's two functions while the bridge runs; without them both calls answer 0.
#pragma once

#include "include/progress_ops.h"

class CPicture;

using CompanionLoadFn = int (*)(const char* path, CPicture* picture, ProgressOps* progress);
using CompanionInfoFn = int (*)(const char* path, char* name, int* width, int* height, int* bits);

// Installs (or, with nulls, removes) the bridge's functions for this library's copy of the readers.
void SetCompanionRuntime(CompanionLoadFn load, CompanionInfoFn info);

// 1 when the runtime loaded the file into the picture, else 0.
int LoadWithCompanionRuntime(const char* path, CPicture* picture, ProgressOps* progress);
// 1 when the runtime recognised the file and reported its format, size and depth, else 0.
int GetCompanionRuntimeInfo(const char* path, char* name, int* width, int* height, int* bits);
