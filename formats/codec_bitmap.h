// The codecs' own picture: 1, 2, 4, 8 or 24 bits per pixel, rows stored bottom-up with 4-byte strides and a
// colour map of blue, green, red triples for the palette depths. The pixel block keeps room for a DIB header
// in front, so that a decoded 24-bit bitmap hands its block to a picture without a copy.
#pragma once

#include <cstdint>

#include "picture/picture.h"

class CodecBitmap {
 public:
  CodecBitmap() = default;
  virtual ~CodecBitmap() = default;
  CodecBitmap(const CodecBitmap&) = delete;
  CodecBitmap& operator=(const CodecBitmap&) = delete;

  // Frees the old blocks, then makes a zero-filled bitmap. Bit counts other than 1, 2, 4, 8 and 24 throw
  // EInvalidBitCount and leave the bitmap empty; a size whose pixel block cannot be allocated, or whose picture
  // the machine cannot hold (PictureFitsMemory), throws std::bad_alloc.
  void Create(uint32_t colorCount, uint32_t bitCount, uint32_t width, uint32_t height);
  void Clear();
  // Hands over the whole pixel block (kDibHeaderSize bytes of room, then the rows) and leaves the bitmap
  // empty; for a 24-bit bitmap it is laid out as CPicture::AdoptPixels takes it.
  MallocBlock ReleaseBlock();

  uint8_t* Pixels() { return pixels_; }
  const uint8_t* Pixels() const { return pixels_; }
  // Start of row `row`, counted from the top of the picture (no range check).
  uint8_t* Row(uint32_t row) { return pixels_ + uint64_t(height_ - row - 1) * stride_; }
  const uint8_t* Row(uint32_t row) const { return pixels_ + uint64_t(height_ - row - 1) * stride_; }

  // The 3-byte entry (blue, green, red); an index at or above the colour count throws ESubscriptOutOfRange.
  uint8_t* ColorMapEntry(uint32_t index);
  const uint8_t* ColorMapEntry(uint32_t index) const;
  uint8_t* ColorMap() { return colorMap_.get(); }
  const uint8_t* ColorMap() const { return colorMap_.get(); }

  // Row 0 is the top. A palette pixel whose index lies beyond the colour map reads as black.
  void GetPixel(uint32_t row, uint32_t column, uint8_t& red, uint8_t& green, uint8_t& blue) const;
  // Palette bitmaps store `red` as the index; 24-bit bitmaps store the three bytes.
  void SetPixel(uint32_t row, uint32_t column, uint8_t red, uint8_t green, uint8_t blue);

  uint32_t Stride() const { return stride_; }
  uint32_t BitCount() const { return bitCount_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t ColorCount() const { return colorCount_; }
  bool Empty() const { return bitCount_ == 0; }

  // Bytes per row for a bit count and width, as the bitmap lays them out.
  static uint64_t StrideFor(uint32_t bitCount, uint32_t width);

 private:
  // Blocks come from platform::AllocateZeroedBlock: large zero-filled blocks cost no separate clearing pass
  // and sit on huge pages.
  using Block = MallocBlock;
  static Block ZeroBlock(uint64_t bytes);

  void CheckPosition(uint32_t row, uint32_t column) const;

  uint32_t stride_ = 0;
  uint32_t bitCount_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  Block block_;
  uint8_t* pixels_ = nullptr;  // behind the header room of block_
  uint32_t colorCount_ = 0;
  Block colorMap_;
};
