// The web export pipeline: colour key, grey, resize and colour reduction applied to the picture in place,
// then a JPEG or PNG encoded into a file or into memory.
#pragma once

#include "include/progress_ops.h"
#include "modules/lanyard/web_export_options.h"

class CPicture;

// With a path: 0 when the file was written, -1 when not. Without a path: the encoded length in bytes (a JPEG
// is decoded back into the picture so that it shows the losses), or -1 when encoding failed or was stopped.
int ExportWebPicture(CPicture* picture, WebExportOptions* options, const ProgressOps* progress, const char* path);
