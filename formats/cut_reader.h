// Dr. Halo CUT files: run-length coded 8-bit pictures whose palette lies in a ".pal" file beside them.
#pragma once

#include <string>

#include "include/progress_ops.h"

class CPicture;

// Gives the picture a 256-entry palette: the Dr. Halo palette file beside the CUT file when it has the header
// this suite writes, else grey levels.
void ReadHaloPalette(const std::string& cutPath, CPicture* picture);

// Loads the file into the picture, or with a null picture reads and checks the whole file and only reports
// size, depth and description.
int ReadCutFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                char* name);

int LoadCutFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetCutInfo(const char* path, int* width, int* height, int* bits, char* name);
