#include "formats/png_file.h"

#include <cstring>

#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/format_table.h"
#include "formats/graphics_exceptions.h"
#include "formats/png_reader.h"
#include "formats/png_writer.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint32_t kFirstBlock = 1 << 20;

int EncodePngJob(CStream& stream, const std::string& status, CPicture* picture, ProgressOps* progress, int force24,
                 int level, int left, int top, int right, int bottom) {
  SetCodecProgress(progress);
  SetRememberedTotal(100);
  ReportRange(progress, 0, 100);
  CodecBitmap bitmap;
  try {
    if (!PictureToCodecBitmap(&bitmap, picture, force24, left, top, right, bottom)) return 0;
  } catch (...) {
    return 0;  // a palette depth the codec bitmap cannot hold
  }
  PngWriter writer;
  writer.progress = CodecProgressAdapter;
  writer.callerWord = 0;
  SetRememberedTotal(-1);
  if (level < 0 || level > 3) level = 2;
  try {
    ReportText(progress, status.c_str(), "Brelix Portolan");
    writer.SetLevel(level);
    writer.WriteImage(stream, bitmap);
  } catch (...) {
    return 0;
  }
  return stream.WriteFailed() ? 0 : 1;
}

}  // namespace

int IsPngFile(const char* path) {
  FileHandle file = OpenReadFile(path);
  uint8_t bytes[8];
  if (!file || !ReadExactly(file.get(), bytes, sizeof bytes)) return 0;
  return std::memcmp(bytes, kPngSignature, sizeof bytes) == 0 ? 1 : 0;
}

int DecodePng(CStream& stream, CPicture* picture, ProgressOps* progress) {
  SetCodecProgress(progress);
  SetRememberedTotal(100);
  ReportRange(progress, 0, 100);
  SetRememberedTotal(-1);
  PngReader reader;
  reader.progress = CodecProgressAdapter;
  reader.callerWord = 0;
  CodecBitmap bitmap;
  // Damaged data keeps the rows decoded before it; EGraphicsAbort (a cancel) is not a codec error and
  // passes on.
  try {
    reader.ReadImage(stream, bitmap);
  } catch (const EGraphicsException&) {
  }
  return StoreDecodedPicture(picture, bitmap, reader.RowsStored(), -1, stream.Path(), "PNG");
}

int LoadPngFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (!IsPngFile(path)) return 0;
    CStream stream;
    if (!stream.OpenFile(path, 1)) return 0;
    try {
      return DecodePng(stream, picture, progress);
    } catch (...) {
      return 0;  // cancelled
    }
  });
}

int GetPngInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    if (!IsPngFile(path)) return 0;
    CStream stream;
    if (!stream.OpenFile(path, 1)) return 0;
    PngReader reader;
    reader.headerOnly = 1;
    CodecBitmap bitmap;
    try {
      reader.ReadImage(stream, bitmap);
    } catch (...) {
    }
    if (reader.headerWidth == -1) return 0;
    if (width) *width = reader.headerWidth;
    if (height) *height = reader.headerHeight;
    if (bits) *bits = reader.headerBitDepth;
    StoreFormatName(name, GetFormatName("PNG"));
    return 1;
  });
}

int EncodePng(CStream& stream, CPicture* picture, ProgressOps* progress, int force24, int level, int left, int top,
              int right, int bottom) {
  const std::string name = stream.InMemory() ? std::string() : GetFileNamePart(stream.Path());
  return EncodePngJob(stream, EncodingStatusText("PNG", name), picture, progress, force24, level, left, top, right,
                      bottom);
}

int SavePngFile(const char* path, CPicture* picture, ProgressOps* progress, int force24, int level, int left,
                int top, int right, int bottom) {
  const std::string status = EncodingStatusText("PNG", GetFileNamePart(path ? path : ""));
  return SaveEncodedFile(path, [&](CStream& stream) {
    return EncodePngJob(stream, status, picture, progress, force24, level, left, top, right, bottom);
  });
}

int EncodePngToMemory(CPicture* picture, ProgressOps* progress, int force24, int level, int* size) {
  CStream stream;
  if (!stream.CreateMemory(kFirstBlock)) return 0;
  if (EncodePng(stream, picture, progress, force24, level, -1, 0, 0, 0) != 1) return 0;
  if (size) *size = static_cast<int>(stream.Position());
  return 1;
}
