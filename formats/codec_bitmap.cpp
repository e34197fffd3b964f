/*
 * Stores a codec's pixels in one zero-filled block, with header room in front of the rows, and
 * packs or unpacks single pixels within it. Create drops the old content first and sets the size
 * fields only after both allocations succeed, so a throw leaves Empty() true. Pixel access checks
 * the position against those fields, then finds the row through Row, which counts from the top
 * although rows are stored bottom-up.
 */
#include "formats/codec_bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "formats/graphics_exceptions.h"
#include "picture/picture_memory.h"
#include "platform/large_blocks.h"

// Rounds the row up to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and get 12, 33
// pixels of 1 bit take 5 and get 8. The 64-bit arithmetic keeps huge widths from wrapping.
uint64_t CodecBitmap::StrideFor(uint32_t bitCount, uint32_t width) {
  if (bitCount == 24)
    return (3 * uint64_t(width) + 3) / 4 * 4;
  return ((uint64_t(bitCount) * width + 7) / 8 + 3) & ~uint64_t(3);
}

CodecBitmap::Block CodecBitmap::ZeroBlock(uint64_t bytes) {
  void* block = platform::AllocateZeroedBlock(size_t(bytes));
  if (!block)
    throw std::bad_alloc();
  return Block(static_cast<uint8_t*>(block));
}

void CodecBitmap::Create(uint32_t colorCount, uint32_t bitCount, uint32_t width, uint32_t height) {
  Clear();
  if (bitCount != 1 && bitCount != 2 && bitCount != 4 && bitCount != 8 && bitCount != 24)
    throw EInvalidBitCount();
  const uint64_t stride = StrideFor(bitCount, width);
  // stride_ has 32 bits. A 24-bit width of 1431655765 would need 4294967296 bytes a row, one more
  // than it can hold.
  if (stride > UINT32_MAX)
    throw EInvalidBitCount();
  if (bitCount == 24)
    colorCount = 0;
  // The bitmap becomes a picture of its size; one the machine cannot hold is refused before decoding.
  const int pictureWidth = static_cast<int>(std::min<uint32_t>(width, INT32_MAX));
  // Sizes beyond the int range are cut to its top, since a plain cast could make them negative.
  const int pictureHeight = static_cast<int>(std::min<uint32_t>(height, INT32_MAX));
  if (!PictureFitsMemory(pictureWidth, pictureHeight))
    throw std::bad_alloc();
  block_.reset(static_cast<uint8_t*>(platform::AllocateZeroedBlock(size_t(kDibHeaderSize + stride * height))));
  if (!block_) {
    // Records the refusal under the picture's size, so that a PictureRefusalWatch can report it.
    NoteFailedPictureAllocation(pictureWidth, pictureHeight);
    throw std::bad_alloc();
  }
  pixels_ = block_.get() + kDibHeaderSize;
  if (colorCount)
    colorMap_ = ZeroBlock(uint64_t(colorCount) * 3);
  stride_ = uint32_t(stride);
  bitCount_ = bitCount;
  width_ = width;
  height_ = height;
  colorCount_ = colorCount;
}

MallocBlock CodecBitmap::ReleaseBlock() {
  // The block must be moved out before Clear, which would otherwise free it.
  MallocBlock block = std::move(block_);
  Clear();
  return block;
}

void CodecBitmap::Clear() {
  block_.reset();
  pixels_ = nullptr;
  colorMap_.reset();
  stride_ = bitCount_ = width_ = height_ = colorCount_ = 0;
}

uint8_t* CodecBitmap::ColorMapEntry(uint32_t index) {
  if (index >= colorCount_)
    throw ESubscriptOutOfRange();
  return colorMap_.get() + uint64_t(index) * 3;
}

const uint8_t* CodecBitmap::ColorMapEntry(uint32_t index) const {
  return const_cast<CodecBitmap*>(this)->ColorMapEntry(index);
}

void CodecBitmap::CheckPosition(uint32_t row, uint32_t column) const {
  if (row >= height_ || column >= width_)
    throw ESubscriptOutOfRange();
}

void CodecBitmap::GetPixel(uint32_t row, uint32_t column, uint8_t& red, uint8_t& green, uint8_t& blue) const {
  CheckPosition(row, column);
  const uint8_t* line = Row(row);
  if (bitCount_ == 24) {
    blue = line[3 * column];
    green = line[3 * column + 1];
    red = line[3 * column + 2];
    return;
  }
  uint32_t index = 0;
  // The leftmost pixel sits in the highest bits: at 2 bits, column 1 is shifted down by 4 and
  // column 3 by 0.
  switch (bitCount_) {
    case 1: index = line[column / 8] >> (7 - column % 8) & 1; break;
    case 2: index = line[column / 4] >> (6 - 2 * (column % 4)) & 3; break;
    case 4: index = line[column / 2] >> (column % 2 ? 0 : 4) & 15; break;
    default: index = line[column]; break;
  }
  // The map may be shorter than the depth allows, so stored indices can lie past its end.
  if (index >= colorCount_) {
    red = green = blue = 0;
    return;
  }
  const uint8_t* entry = colorMap_.get() + index * 3;
  blue = entry[0];
  green = entry[1];
  red = entry[2];
}

void CodecBitmap::SetPixel(uint32_t row, uint32_t column, uint8_t red, uint8_t green, uint8_t blue) {
  CheckPosition(row, column);
  uint8_t* line = Row(row);
  switch (bitCount_) {
    case 1: {
      const uint8_t bit = uint8_t(0x80 >> column % 8);
      // Only the value 1 sets the bit and every other value clears it, whereas the 2- and 4-bit
      // cases keep the low bits of red.
      line[column / 8] = uint8_t(red == 1 ? line[column / 8] | bit : line[column / 8] & ~bit);
      break;
    }
    case 2: {
      const int shift = 6 - 2 * int(column % 4);
      // Clears the pixel's two bits before putting the new ones in, so the other three pixels of
      // the byte stay as they were.
      line[column / 4] = uint8_t((line[column / 4] & ~(3 << shift)) | (red & 3) << shift);
      break;
    }
    case 4: {
      const int shift = column % 2 ? 0 : 4;
      line[column / 2] = uint8_t((line[column / 2] & ~(15 << shift)) | (red & 15) << shift);
      break;
    }
    case 8: line[column] = red; break;
    default:
      line[3 * column] = blue;
      line[3 * column + 1] = green;
      line[3 * column + 2] = red;
      break;
  }
}
