// IFF interleaved bitmaps (FORM ILBM) for the IFF and LBM exports: 1 to 8 planes of palette indexes, or 24
// planes of true colour.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// A picture of 8 bits or less with a palette gives that many planes and a colour map; otherwise, or with
// planes24 set, 24 planes (red in planes 0-7, green 8-15, blue 16-23). With compress set every plane row is
// ByteRun1 coded on its own. The file replaces the target only once it is whole: 1 written; 0 when the file
// cannot be written or the progress asked to stop, the previous file then being kept.
int WriteIlbmFile(const char* path, const CPicture* picture, int compress, int planes24, ProgressOps* progress);
