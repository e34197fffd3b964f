// The packed bitmaps that metafile records carry, read into pictures: every depth the picture reads itself,
// and 1- and 4-bit uncompressed bitmaps, which metafiles use for monochrome and 16-colour images and
// pattern brushes.
#pragma once

#include <cstddef>
#include <cstdint>

class CPicture;

// 1 with the picture made from the packed bitmap (header, colour table, rows), else 0.
int LoadMetafileDib(const uint8_t* dib, size_t size, CPicture* picture);
