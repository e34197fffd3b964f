// TIFF files of any layout libtiff reads (classic and BigTIFF), in the codings this libtiff decodes, read as
// 24-bit pictures with the stored colours and an alpha plane when their pixels are not all opaque, turned
// upright by their orientation (sides exchanged for those that store columns as rows). A file is described
// only when the bytes its strips (or tiles) hold can decode to the picture it claims and its first row
// decodes, and a read stops at the first strip, tile or scanline that fails to decode, keeping the rows
// before it.
#pragma once

#include <memory>
#include <string>

#include "include/progress_ops.h"
#include "modules/portolan/runtime/runtime_decoders.h"

class CPicture;

// The picture's size and depth go to `info`; false for a file the reader refuses before making its picture.
bool DescribeTiffFile(const std::string& path, RuntimeFileInfo* info);
// The file decoded, and `info` filled as above with the rows that hold decoded pixels; null when it cannot
// be read, when its first rows fail to decode, or when the progress table's Step, called between bands of
// rows, asks to stop.
std::unique_ptr<CPicture> DecodeTiffFile(const std::string& path, RuntimeFileInfo* info, ProgressOps* progress);
