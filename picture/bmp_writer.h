// Saves a picture as an uncompressed 24-bit Windows bitmap file (no colour table, no alpha).
#pragma once

#include <string>

#include "include/progress_ops.h"

class CPicture;

// 1 written; 0 when the picture has no pixels or the file cannot be created, written or closed. The file is
// written beside the target and renamed onto it, so a failure never destroys a previous file.
int WriteBmpFile(const std::string& path, const CPicture* picture, const ProgressOps* progress);
