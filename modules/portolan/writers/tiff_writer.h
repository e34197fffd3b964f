// TIFF writer of the universal module: one baseline image directory of 24-bit RGB, 32-bit RGB with an
// unassociated alpha sample, 8-bit palette or 1-bit bilevel data, raw, PackBits or T.4 strips, in Intel or
// Motorola order.
#pragma once

#include <cstdint>

#include "include/progress_ops.h"

class CPicture;

// Colour modes: 0 bilevel (a pixel is black when its red is below 129; T.4 coded, white is zero), 2 RGB, 3 palette (RGB when the picture has none), 5 RGB and alpha (RGB when the picture
// has no alpha plane), 6 the richest the picture has.
enum TiffColorMode : uint16_t { kTiffBilevel = 0, kTiffRgb = 2, kTiffPalette = 3, kTiffRgbAlpha = 5, kTiffBest = 6 };

// The number of strips is brought into 1..height; rows per strip = ceil(height / strips), and only strips
// that hold rows are written. 1 written; 0 when the picture is empty, the mode is not one of the above, or
// the file cannot be written (the previous file is then kept).
int WriteTiffFile(const char* path, const CPicture* picture, const ProgressOps* progress, int bIntel,
                  int bCompress, uint16_t nStrip, uint16_t colorMode);
