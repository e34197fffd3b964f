// JPEG files of every kind libjpeg-turbo decodes (any first segment or none, CMYK and YCCK, arithmetic
// coding, progressive), read as 24-bit pictures with the pixels libjpeg-turbo's own tools give.
#pragma once

#include <memory>
#include <string>

class CPicture;

struct RuntimeJpegInfo {
  int width = 0;
  int height = 0;
  int bits = 0;  // 8 for grey files, else 24
};

// With `pixels` false only the header is read and the result is an empty picture; null when the file is
// not a JPEG libjpeg-turbo reads or is larger than a picture may be.
std::unique_ptr<CPicture> ReadJpegWithLibjpeg(const std::string& path, RuntimeJpegInfo* info, bool pixels);
