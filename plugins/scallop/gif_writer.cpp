/*
 * Turns a picture of palette indexes into a GIF byte stream, then puts the finished bytes in place
 * of the target file. A writer goes through Create, SetColor, CompressImage and Close in that
 * order, because the colours are held in memory until CompressImage writes them ahead of the
 * raster. Compressed codes pass from CompressIndexes through EmitCode into a bit buffer, from
 * there into a sub-block, and through FlushBlock and Put to the stream. A write failure is
 * remembered in the writer, so intermediate results may be ignored and the final one still reports
 * it.
 */
#include "plugins/scallop/gif_writer.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "formats/stream.h"
#include "picture/byte_order.h"
#include "picture/picture.h"
#include "platform/atomic_file.h"
#include "plugins/scallop/scallop_filters.h"

namespace {

constexpr int kMaxCodeSize = 12;
constexpr int kTableLimit = 1 << kMaxCodeSize;
constexpr int kHashSize = 9973;
constexpr int kHashStep = 2039;
// Marks a free hash slot and the absence of a prefix. Real codes stay below 4096, so the value
// can't collide with one.
constexpr uint32_t kEmpty = 0xFFFF;

// The string table of the compressor: each code is a prefix code and a last character, found through an
// open-addressing hash of the pair.
struct LzwTables {
  std::unique_ptr<uint8_t[]> last{new (std::nothrow) uint8_t[kTableLimit]};
  std::unique_ptr<uint32_t[]> prefix{new (std::nothrow) uint32_t[kTableLimit]};
  std::unique_ptr<uint32_t[]> hash{new (std::nothrow) uint32_t[kHashSize]};
  bool Ok() const { return last && prefix && hash; }
  // Emptying the hash is enough to forget the old strings: their prefix and last entries stay
  // behind but no slot leads to them. The roots aren't hashed either, since the compressor takes a
  // single index as its own code without a lookup.
  void Reset(int roots) {
    std::fill(hash.get(), hash.get() + kHashSize, kEmpty);
    for (int code = 0; code < roots; ++code) {
      prefix[code] = kEmpty;
      last[code] = static_cast<uint8_t>(code);
    }
  }
  // The slot holding the pair, or the empty slot where it would go.
  int Find(uint32_t code, int k) const {
    // Code 65 followed by 66 gives 65 ^ 16896 = 16961, which is slot 6988. The table size is
    // prime, so the fixed step can reach each slot, and at most 4096 codes share 9973 slots, so
    // the search ends at a match or a free slot.
    int slot = static_cast<int>((code ^ (static_cast<uint32_t>(k) << 8)) % kHashSize);
    while (hash[slot] != kEmpty && !(prefix[hash[slot]] == code && last[hash[slot]] == k))
      slot = (slot + kHashStep) % kHashSize;
    return slot;
  }
};

}  // namespace

// The failure flag is sticky: after one failed write each later call answers kWriteFailed, even if
// its own write succeeds. An empty write is skipped, so its zero count isn't taken for a failure.
int CGifWriter::Put(const void* data, uint32_t size) {
  if (size != 0 && stream_->Write(data, 1, size) == 0) failed_ = true;
  return failed_ ? kWriteFailed : 0;
}

int CGifWriter::Create(int width, int height, int colors, int resolution) {
  width_ = width;
  height_ = height;
  resolution_ = std::clamp(resolution, 1, 8);
  colorBits_ = 0;
  // Finds the smallest bit count that holds the colours, up to 8: 5 colours give 3 bits and a
  // table of 8 entries, 256 give 8 bits.
  if (colors > 0) {
    colorBits_ = 1;
    while ((1 << colorBits_) < colors && colorBits_ < 8) ++colorBits_;
  }
  try {
    colorTable_.assign(3 * (colorBits_ ? size_t{1} << colorBits_ : 0), 0);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  uint8_t screen[13] = {'G', 'I', 'F', '8', '9', 'a'};
  WriteLe16(screen + 6, static_cast<uint16_t>(width));
  WriteLe16(screen + 8, static_cast<uint16_t>(height));
  // Packs the resolution less one into bits 4 to 6 and, with a colour table, the top flag and the
  // table's bit count less one. 256 colours at 8 bits give 0x70 | 0x80 | 7 = 0xF7.
  screen[10] = static_cast<uint8_t>(((resolution_ - 1) << 4) | (colorBits_ ? 0x80 | (colorBits_ - 1) : 0));
  return Put(screen, sizeof screen);
}

void CGifWriter::SetColor(int index, int red, int green, int blue) {
  // An index outside the table is ignored, which covers each index when Create was given no
  // colours.
  if (index < 0 || 3 * static_cast<size_t>(index) >= colorTable_.size()) return;
  const int top = (1 << resolution_) - 1;
  uint8_t* entry = &colorTable_[3 * static_cast<size_t>(index)];
  // Maps the largest component to 255 and rounds down between: with 5 bits, top is 31 and 16
  // becomes 4080 / 31 = 131. At 8 bits the value is unchanged.
  entry[0] = static_cast<uint8_t>(std::clamp(red, 0, top) * 255 / top);
  entry[1] = static_cast<uint8_t>(std::clamp(green, 0, top) * 255 / top);
  entry[2] = static_cast<uint8_t>(std::clamp(blue, 0, top) * 255 / top);
}

int CGifWriter::FlushBlock() {
  // An empty block must not be written, because a length byte of 0 is the raster's terminator.
  if (blockBytes_ == 0) return 0;
  const uint8_t length = static_cast<uint8_t>(blockBytes_);
  Put(&length, 1);
  Put(block_, static_cast<uint32_t>(blockBytes_));
  blockBytes_ = 0;
  return failed_ ? kWriteFailed : 0;
}

void CGifWriter::EmitCode(int code, int size) {
  // Codes are packed from the low bit up. At most 7 bits wait here between calls and a code adds
  // up to 12, so 32 bits suffice. Codes 256, 0 and 257 at 9 bits produce bytes 00 01 04 and leave
  // 3 bits for the last byte, 04.
  bitBuffer_ |= static_cast<uint32_t>(code) << bitCount_;
  bitCount_ += size;
  while (bitCount_ >= 8) {
    block_[blockBytes_++] = static_cast<uint8_t>(bitBuffer_);
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
    if (blockBytes_ == 255) FlushBlock();
  }
}

int CGifWriter::CompressIndexes(const uint8_t* indexes, size_t count, int minimumCodeSize) {
  LzwTables tables;
  if (!tables.Ok()) return kOutOfMemory;
  // With 8-bit indexes clear is 256, end is 257, the first string gets code 258 and codes start 9
  // bits wide. Indexes must be below clear, or they would be read as control codes.
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  tables.Reset(clear + 2);
  int nextCode = clear + 2;
  int size = minimumCodeSize + 1;
  const uint8_t minimum = static_cast<uint8_t>(minimumCodeSize);
  Put(&minimum, 1);
  blockBytes_ = 0;
  bitBuffer_ = 0;
  bitCount_ = 0;
  EmitCode(clear, size);
  uint32_t prefix = kEmpty;
  for (size_t i = 0; i < count; ++i) {
    const int k = indexes[i];
    if (prefix == kEmpty) {
      prefix = static_cast<uint32_t>(k);
      continue;
    }
    const int slot = tables.Find(prefix, k);
    if (tables.hash[slot] != kEmpty) {
      prefix = tables.hash[slot];
      continue;
    }
    EmitCode(static_cast<int>(prefix), size);
    // The slot from Find is still free here, so the new string goes straight into it. The width
    // grows once a code no longer fits: at 9 bits, code 511 continues and code 512 moves on to 10
    // bits. With all 4096 codes used, nothing is added and the clear code restarts the table.
    if (nextCode < kTableLimit) {
      const int code = nextCode++;
      tables.prefix[code] = prefix;
      tables.last[code] = static_cast<uint8_t>(k);
      tables.hash[slot] = static_cast<uint32_t>(code);
      prefix = static_cast<uint32_t>(k);
      if (code <= (1 << size) - 1) continue;
    }
    // The new code needs a wider size, or the table is full.
    if (++size > kMaxCodeSize) {
      EmitCode(clear, kMaxCodeSize);
      tables.Reset(clear + 2);
      nextCode = clear + 2;
      size = minimumCodeSize + 1;
    }
    prefix = static_cast<uint32_t>(k);
  }
  // The string still being matched has not been emitted yet. With no indexes at all there is none,
  // and the raster is just clear and end.
  if (prefix != kEmpty) EmitCode(static_cast<int>(prefix), size);
  EmitCode(end, size);
  if (bitCount_ > 0) {
    block_[blockBytes_++] = static_cast<uint8_t>(bitBuffer_);
    bitBuffer_ = 0;
    bitCount_ = 0;
  }
  FlushBlock();
  const uint8_t terminator = 0;
  return Put(&terminator, 1);
}

int CGifWriter::CompressImage(int left, int top, int width, int height,
                              const std::function<void(int, uint8_t*)>& readRow, int transparent, bool interlace) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (width < 0 || height < 0) {
    width = width_;
    height = height_;
    left = top = 0;
  }
  if (!colorTable_.empty()) Put(colorTable_.data(), static_cast<uint32_t>(colorTable_.size()));
  // Without transparency the flag bit is 0 and the index byte is filled with 0xFF.
  const uint8_t control[8] = {0x21, 0xF9, 4, static_cast<uint8_t>(transparent != -1 ? 1 : 0), 0, 0,
                              static_cast<uint8_t>(transparent != -1 ? transparent : 0xFF), 0};
  Put(control, sizeof control);
  uint8_t descriptor[10] = {0x2C};
  WriteLe16(descriptor + 1, static_cast<uint16_t>(left));
  WriteLe16(descriptor + 3, static_cast<uint16_t>(top));
  WriteLe16(descriptor + 5, static_cast<uint16_t>(width));
  WriteLe16(descriptor + 7, static_cast<uint16_t>(height));
  descriptor[9] = interlace ? 0x40 : 0;
  Put(descriptor, sizeof descriptor);
  // The whole raster in the order the rows are stored: the compressor's strings run across rows.
  std::vector<uint8_t> indexes;
  try {
    indexes.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  size_t at = 0;
  auto take = [&](int y) {
    readRow(y, indexes.data() + at);
    at += static_cast<size_t>(width);
  };
  if (interlace) {
    // For a height of 10 the passes store rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so
    // each row is taken once.
    constexpr int kStarts[4] = {0, 4, 2, 1}, kSteps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStarts[pass]; y < height; y += kSteps[pass]) take(y);
  } else {
    for (int y = 0; y < height; ++y) take(y);
  }
  // The format needs a minimum code size of at least 2, even for a two-colour table.
  const int result = CompressIndexes(indexes.data(), indexes.size(), std::max(colorBits_, 2));
  return result != 0 ? result : failed_ ? kWriteFailed : 0;
}

int CGifWriter::Close() {
  const uint8_t trailer = 0x3B;
  Put(&trailer, 1);
  colorTable_.clear();
  return failed_ ? kWriteFailed : 0;
}

int WriteGif(const std::string& path, const CPicture* picture) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  CStream stream;
  if (!stream.CreateMemory(1 << 20)) return 0;
  CGifWriter writer(&stream);
  if (writer.Create(width, height, 256, 8) != 0) return 0;
  const uint8_t* palette = picture->GetPalette();
  const int count = palette ? std::min<int>(256, picture->GetPaletteCount()) : 0;
  // The picture's palette holds blue, green, red, so the components are passed in reverse. Entries
  // past the palette's count stay black.
  for (int i = 0; i < count; ++i) writer.SetColor(i, palette[3 * i + 2], palette[3 * i + 1], palette[3 * i]);
  const CRowIndexer indexer(picture, 1);
  if (writer.CompressImage(0, 0, width, height, [&](int y, uint8_t* row) { indexer.Index(y, row); }, -1, false) != 0)
    return 0;
  // Every failure returns before the replacement below, so an existing file of that name is
  // untouched.
  if (writer.Close() != 0 || stream.WriteFailed()) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(stream.Buffer()), stream.Position());
  return platform::ReplaceFileContents(path, bytes) ? 1 : 0;
}
