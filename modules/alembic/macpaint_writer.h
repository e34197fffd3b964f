// MacPaint files for the MAC export: a 576 x 720 black-and-white page, each row PackBits coded.
#pragma once

#include "include/progress_ops.h"

class CPicture;

inline constexpr int kMacPaintWidth = 576;
inline constexpr int kMacPaintHeight = 720;

// The picture is laid at the top left of a white page (cut at its right and bottom when larger) and
// dithered to black and white. The file replaces the target only once it is whole: 1 written; 0 when the
// file cannot be written or the progress asked to stop, the previous file then being kept.
int WriteMacPaintFile(const char* path, const CPicture* picture, ProgressOps* progress);
