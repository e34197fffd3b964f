#include "formats/gif_file.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/format_table.h"
#include "formats/gif_reader.h"
#include "formats/header_read.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
#include "formats/stream_walker.h"
#include "picture/picture.h"

namespace {

// The most pixels LZW codes of that many bytes can stand for. Codes are at least 3 bits wide; without a clear
// code the k-th code stands for at most k pixels until the 4096 entries of the table are made, then each code
// of 12 bits for at most 4096 (a clear code starts the table again, which gives fewer).
uint64_t MostGifPixels(uint64_t bytes) {
  constexpr uint64_t kEntries = 4096;
  const uint64_t bits = bytes * 8;
  const uint64_t growing = std::min(kEntries, bits / 3);
  const uint64_t full = (bits - growing * 3) / 12;
  return growing * (growing + 1) / 2 + full * kEntries;
}

// Skips the sub-blocks the walker stands at, up to the empty one that ends them.
void SkipSubBlocks(CStreamWalker& in) {
  for (int size = in.Next(); size > 0 && in.Skip(static_cast<uint64_t>(size)); size = in.Next()) {
  }
}

// The bytes of LZW data, behind the minimum code size `minimum`, that the decoder takes from the sub-blocks
// the walker stands at: codes are read as it reads them, their width growing with its table, up to the end
// code, a code it refuses or the sub-blocks' end; counted until `enough` answers true of the count. Bytes
// after the end code code no pixel.
template <class Enough>
uint64_t LzwDataBytes(CStreamWalker& in, int minimum, Enough enough) {
  constexpr unsigned kTableSize = 4096;
  if (minimum < 2 || minimum > 8) return 0;
  const unsigned clear = 1u << minimum, endCode = clear + 1;
  unsigned width = minimum + 1, next = clear + 2;
  bool afterClear = true;
  uint32_t bits = 0;
  unsigned held = 0;
  int blockLeft = 0;
  uint64_t bytes = 0;
  while (!enough(bytes)) {
    if (next == (1u << width) && width < 12) ++width;
    for (; held < width; held += 8, ++bytes, --blockLeft) {
      if (blockLeft == 0 && (blockLeft = in.Next()) <= 0) return bytes;
      const int byte = in.Next();
      if (byte < 0) return bytes;
      bits |= static_cast<uint32_t>(byte) << held;
    }
    const unsigned code = bits & ((1u << width) - 1);
    bits >>= width;
    held -= width;
    if (code == clear) {
      width = minimum + 1;
      next = clear + 2;
      afterClear = true;
    } else if (code == endCode || (afterClear && code >= clear) || code > next ||
               (code == next && next >= kTableSize)) {
      return bytes;
    } else if (afterClear) {
      afterClear = false;
    } else if (next < kTableSize) {
      ++next;
    }
  }
  return bytes;
}

// The bytes of LZW data the first image holds in its sub-blocks (extensions, comments and the colour tables
// code no pixel), walking from the stream's position (the file's start), which is kept, until `enough`
// answers true of the count or the data ends.
template <class Enough>
uint64_t GifImageDataBytes(CStream& stream, Enough enough) {
  CStreamWalker in(stream);
  if (!in.Skip(10)) return 0;
  const int screenFlags = in.Next();
  if (screenFlags < 0 || !in.Skip(2) || ((screenFlags & 0x80) && !in.Skip(3u << ((screenFlags & 7) + 1)))) return 0;
  int block = in.Next();
  // Extensions (a label, then sub-blocks) and the stray zeros the reader passes over, up to the image.
  for (; block == 0x21 || block == 0; block = in.Next())
    if (block == 0x21 && in.Next() >= 0) SkipSubBlocks(in);
  if (block != 0x2C || !in.Skip(8)) return 0;
  const int imageFlags = in.Next();
  if (imageFlags < 0 || ((imageFlags & 0x80) && !in.Skip(3u << ((imageFlags & 7) + 1)))) return 0;
  return LzwDataBytes(in, in.Next(), enough);
}

// Whether the first image's LZW data can code the image its header claims, or falls short of it with an image
// no larger than a cut file of that data may make (it opens with the rows it holds).
bool FileCanHoldGifImage(CStream& stream, const GifReader& header) {
  const uint64_t pixels = static_cast<uint64_t>(header.imageWidth) * static_cast<uint64_t>(header.imageHeight);
  const auto enough = [&](uint64_t bytes) {
    return MostGifPixels(bytes) >= pixels ||
           PictureFitsFile(static_cast<int64_t>(bytes), header.imageWidth, header.imageHeight);
  };
  return enough(GifImageDataBytes(stream, enough));
}

}  // namespace

int IsGifFile(const char* path) {
  FileHandle file = OpenReadFile(path);
  char bytes[6];
  if (!file || !ReadExactly(file.get(), bytes, sizeof bytes)) return 0;
  return std::memcmp(bytes, "GIF", 3) == 0 && (std::memcmp(bytes + 3, "87a", 3) == 0 ||
                                                std::memcmp(bytes + 3, "89a", 3) == 0)
             ? 1
             : 0;
}

int LoadGifFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (picture == nullptr || !IsGifFile(path)) return 0;
    CStream stream;
    if (!stream.OpenFile(path, 1)) return 0;
    GifReader header;
    ReadHeaderOnly(stream, &header);
    if (header.imageWidth != -1 && !FileCanHoldGifImage(stream, header)) return 0;
    SetCodecProgress(progress);
    SetRememberedTotal(100);
    ReportRange(progress, 0, 100);
    GifReader reader;
    reader.progress = CodecProgressAdapter;
    reader.callerWord = 0;
    CodecBitmap bitmap;
    // Damaged data keeps the rows decoded before it; a cancel ends the image with nothing stored.
    try {
      reader.ReadImage(stream, bitmap);
    } catch (...) {
    }
    return StoreDecodedPicture(picture, bitmap, reader.RowsStored(), reader.transparentIndex, path, "GIF");
  });
}

int GetGifInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    if (!IsGifFile(path)) return 0;
    CStream stream;
    if (!stream.OpenFile(path, 1)) return 0;
    GifReader reader;
    ReadHeaderOnly(stream, &reader);
    if (reader.imageWidth == -1 || reader.imageHeight == -1 || !FileCanHoldGifImage(stream, reader) ||
        !DecodesFirstRow<GifReader>(stream))
      return 0;
    if (width) *width = reader.imageWidth;
    if (height) *height = reader.imageHeight;
    if (bits) *bits = 8;
    StoreFormatName(name, GetFormatName("GIF"));
    return 1;
  });
}
