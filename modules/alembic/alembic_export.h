// One export of the format converter, as its save commands run it: the picture is copied, reduced when
// the format's stored colour depth asks for it, and handed to the format's writer.
#pragma once

#include "include/progress_ops.h"

class CPicture;

// Works on a copy, so the picture is never changed. With options, a stored `BPP` of 8 or less first
// reduces the copy to 2^BPP colours (dithered). Answers 1 written, 0 when the format is unknown or the
// writer failed (the previous file is then kept), -1 when the progress stopped the reduction.
int AlembicExportPicture(int format, const char* path, const CPicture* picture, ProgressOps* progress);
