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

// Whether the file can hold the image its header claims, or is cut short of it with an image no larger than a
// cut file may make (it opens with the rows it holds).
bool FileCanHoldGifImage(const CStream& stream, const GifReader& header) {
  const int64_t length = stream.InputLength();
  const uint64_t pixels = static_cast<uint64_t>(header.imageWidth) * static_cast<uint64_t>(header.imageHeight);
  return length < 0 || MostGifPixels(static_cast<uint64_t>(length)) >= pixels ||
         PictureFitsFile(length, header.imageWidth, header.imageHeight);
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
