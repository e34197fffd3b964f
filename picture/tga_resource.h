// Decoders of the suite's own Targa resources: true-colour images without colour map, uncompressed (type 2)
// or run-length coded (type 10), 24 or 32 bits per pixel. Every read is checked against the data's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CPicture;

// A position in a block of Targa data.
struct TgaReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

struct TgaHeader {
  int imageType = 0;
  int pixelDepth = 0;
  int width = 0;
  int height = 0;
  bool bottomUp = true;  // rows stored from the bottom row up
};

// Reads and checks the 18-byte header and skips the identification field; 1 when accepted (the reader then
// stands at the pixel data), else 0.
int ReadTgaHeader(TgaReader& reader, TgaHeader* header);
// A 24-bit image gives a picture without alpha plane, a 32-bit one a picture with its alpha; the bit count is
// the image's depth. Null for a refused header, depth 8, or data that end early or overrun a row.
std::unique_ptr<CPicture> DecodeTga(const uint8_t* data, size_t size);
// Reads every pixel as 4 bytes (blue, green, red, alpha) whatever the header's depth; the picture always has
// an alpha plane. Null for a refused header or damaged data.
std::unique_ptr<CPicture> DecodeTga32(const uint8_t* data, size_t size);
