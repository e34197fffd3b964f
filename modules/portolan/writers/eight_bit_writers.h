// The universal module's TGA (8, 24 and 32 bits), PCX (256 colours, run-length coded) and 8-bit BMP
// (plain or RLE8) writers. The 8-bit forms reduce the picture to 256 colours in place, so callers hand
// them a copy. Each file is built in memory and written through a temporary file beside the target, so a
// failed save leaves the previous file as it was. 1 written, 0 failed.
#pragma once

#include <cstdint>
#include <vector>

#include "include/progress_ops.h"

class CPicture;

// Depth 8, 24 or 32 (any other answers 0); orientation non-zero stores rows from the top; compress
// non-zero writes run-length packets (image type 10), else raw rows (type 2).
int WriteTgaFile(const char* path, CPicture* picture, int depth, int orientation, int compress,
                 const ProgressOps* progress);
int WritePcxFile(const char* path, CPicture* picture, const ProgressOps* progress);
int WriteBmp8File(const char* path, CPicture* picture, int compress, const ProgressOps* progress);

// The row codings, exposed for their tests: an RLE8 row with its end of line, and a TGA row of pixels of
// `pixelBytes` bytes as run-length packets. The PCX row coding is the format library's.
void EncodeRle8Row(const uint8_t* indexes, int width, std::vector<uint8_t>* out);
void EncodeTgaRow(const uint8_t* pixels, int width, int pixelBytes, std::vector<uint8_t>* out);
