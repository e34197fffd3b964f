// A GIF89a encoder for pictures of at most 256 palette colours: one image with a global colour table, a
// graphic control extension, an LZW-compressed raster in 255-byte sub-blocks and the trailer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CStream;

class CGifWriter {
 public:
  static constexpr int kOutOfMemory = 3;
  static constexpr int kWriteFailed = 4;

  explicit CGifWriter(CStream* stream) : stream_(stream) {}

  // Stores the sizes and writes the signature and the logical screen descriptor; the colour count is
  // rounded up to a power of two (0: no global table). 0, or kOutOfMemory or kWriteFailed.
  int Create(int width, int height, int colors, int resolution);
  // Colour components given in `resolution` bits, stored scaled to 0..255.
  void SetColor(int index, int red, int green, int blue);
  // Writes the colour table, the graphic control extension (transparency when `transparent` is not -1), the
  // image descriptor and the LZW raster of the rows that `readRow` (y, indexes) fills, top to bottom or in
  // the four interlace passes. A negative width or height takes the screen's and the position 0.
  int CompressImage(int left, int top, int width, int height, const std::function<void(int, uint8_t*)>& readRow,
                    int transparent, bool interlace);
  // Writes the trailer; the caller closes the stream. 0, or kWriteFailed.
  int Close();

 private:
  // The LZW raster: the minimum code size, the codes of the indexes packed into sub-blocks, the terminator.
  int CompressIndexes(const uint8_t* indexes, size_t count, int minimumCodeSize);
  int Put(const void* data, uint32_t size);
  void EmitCode(int code, int size);
  int FlushBlock();

  CStream* stream_;
  int width_ = 0, height_ = 0;
  int colorBits_ = 0;
  int resolution_ = 8;
  std::vector<uint8_t> colorTable_;
  // Sub-block being filled: complete bytes, and the bits of the byte in progress.
  uint8_t block_[256] = {};
  int blockBytes_ = 0;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  bool failed_ = false;
};
