// TIFF files of any layout libtiff reads, in the codings this libtiff decodes, read as 24-bit pictures with
// the stored colours and an alpha plane when their pixels are not all opaque. A file is described only when
// the bytes its strips (or tiles) hold can decode to the picture it claims, and a read stops at the first
// strip that fails to decode.
#pragma once

#include <memory>
#include <string>

#include "modules/portolan/runtime/runtime_decoders.h"

class CPicture;

// The picture's size and depth go to `info`; false for a file the reader refuses before decoding.
bool DescribeTiffFile(const std::string& path, RuntimeFileInfo* info);
// The file decoded, and `info` filled as above with the rows that hold decoded pixels; null when it cannot
// be read, or when its first strip fails to decode.
std::unique_ptr<CPicture> DecodeTiffFile(const std::string& path, RuntimeFileInfo* info);
