// Portable bitmaps, graymaps and pixmaps (PBM, PGM, PPM) for the PNM exports, in plain-text or raw form.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Format index 4 PBM, 5 PGM, 6 PPM (the pnm kinds). PBM: a pixel is black when its brightness, the mean of
// its red, green and blue, is below 128, whatever palette the picture has. PGM: the picture is made grey
// first (it is changed). The file replaces the target only once it is whole: 1 written; 0 for another
// index, a file that cannot be written or a progress that asked to stop, the previous file then being kept.
int WritePnmFile(int format, const char* path, CPicture* picture, int binary, ProgressOps* progress);
