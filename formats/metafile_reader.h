// Windows metafiles (placeable and plain WMF) and enhanced metafiles (EMF), played onto a white picture of
// the size the file announces by the project's own record players.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Pixels per inch that placeable metafiles are sized for.
inline constexpr int kMetafileResolution = 96;

int GetWmfInfo(const char* path, int* width, int* height, int* bits, char* name);
int LoadWmfFile(const char* path, CPicture* picture, ProgressOps* progress);

// Loads the file into the picture, or with a null picture only reports size, depth and description.
int ReadEmfFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                char* name);
int LoadEmfFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetEmfInfo(const char* path, int* width, int* height, int* bits, char* name);
