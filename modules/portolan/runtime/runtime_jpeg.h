// JPEG files of every kind libjpeg-turbo decodes (any first segment or none, CMYK and YCCK, arithmetic
// coding, progressive), read as 24-bit pictures with the pixels libjpeg-turbo's own tools give.
#pragma once

#include <memory>
#include <string>

#include "include/progress_ops.h"

class CPicture;

struct RuntimeJpegInfo {
  int width = 0;
  int height = 0;
  int bits = 0;  // 8 for grey files, else 24
  int heldRows = 0;  // rows from the top that hold decoded pixels; the rows below stay black
};

// With `pixels` false the result is an empty picture once the header is read and, for a file of one scan, its
// first row decodes; null when the file is
// not a JPEG libjpeg-turbo reads, is larger than a picture may be, or when the progress table (which may be
// null), told of the decode as it goes, asks to stop.
std::unique_ptr<CPicture> ReadJpegWithLibjpeg(const std::string& path, RuntimeJpegInfo* info, bool pixels,
                                              ProgressOps* progress);
