// What the companion runtime reads: JPEG files of every kind libjpeg-turbo decodes,
// Windows icons (ICO, and ICW files of the same layout) and TIFF files (classic and BigTIFF) of any layout
// libtiff reads.
// Metafiles are recognised only to be named.
#pragma once

#include <memory>
#include <string>

#include "include/progress_ops.h"

class CPicture;

struct RuntimeFileInfo {
  std::string word = "BAD";  // the format word of the description table
  int width = 0;
  int height = 0;
  int bits = 0;
  int heldRows = 0;  // rows from the top that hold decoded pixels; the rows below are black
};

// The file's format word, size and depth; "BAD" with zeros for a file it cannot read.
RuntimeFileInfo DescribeRuntimeFile(const std::string& path);
// The file decoded into a 24-bit picture with the stored colours, and an alpha plane when the file's pixels
// are not all opaque, and the rows from the top that hold decoded pixels; null when it cannot be read, or
// when the progress table (which may be null; it is told of the decode between bands of rows) asks to stop.
std::unique_ptr<CPicture> DecodeRuntimeFile(const std::string& path, int* heldRows, ProgressOps* progress);
