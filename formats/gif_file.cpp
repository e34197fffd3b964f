#include "formats/gif_file.h"

#include <cstring>

#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/format_table.h"
#include "formats/gif_reader.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
#include "picture/picture.h"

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
    reader.headerOnly = 1;
    CodecBitmap bitmap;
    try {
      reader.ReadImage(stream, bitmap);
    } catch (...) {
    }
    if (reader.imageWidth == -1 || reader.imageHeight == -1) return 0;
    if (width) *width = reader.imageWidth;
    if (height) *height = reader.imageHeight;
    if (bits) *bits = 8;
    StoreFormatName(name, GetFormatName("GIF"));
    return 1;
  });
}
