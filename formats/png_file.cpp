#include "formats/png_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/format_table.h"
#include "formats/graphics_exceptions.h"
#include "formats/header_read.h"
#include "formats/inflate.h"
#include "formats/png_reader.h"
#include "formats/png_writer.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
#include "formats/stream_walker.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint32_t kFirstBlock = 1 << 20;

// The picture's alpha over the written rectangle, rows from the top; empty without an alpha plane.
std::vector<uint8_t> AlphaOfRectangle(const CPicture* picture, int left, int top, int right, int bottom) {
  if (!picture->HasAlpha()) return {};
  if (left == -1) {
    left = top = 0;
    right = picture->GetWidth();
    bottom = picture->GetHeight();
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, static_cast<int>(picture->GetWidth()));
  bottom = std::min(bottom, static_cast<int>(picture->GetHeight()));
  std::vector<uint8_t> alpha;
  if (right <= left || bottom <= top) return alpha;
  alpha.reserve(static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    const uint8_t* row = picture->GetAlphaRow(y);
    alpha.insert(alpha.end(), row + left, row + right);
  }
  return alpha;
}

int EncodePngJob(CStream& stream, const std::string& status, CPicture* picture, ProgressOps* progress, int force24,
                 int level, int left, int top, int right, int bottom, int keepAlpha) {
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
    if (keepAlpha) writer.alpha = AlphaOfRectangle(picture, left, top, right, bottom);
    ReportText(progress, status.c_str(), "Brelix Portolan");
    writer.SetLevel(level);
    writer.WriteImage(stream, bitmap);
  } catch (...) {
    return 0;
  }
  return stream.WriteFailed() ? 0 : 1;
}

// The bytes of the zlib stream that the stream's first run of IDAT chunks holds, from its position (the
// file's start), which is kept: the stream is inflated as the reader inflates it, up to its end, a fault, or
// until `enough` answers true of the count. Other chunks and bytes after the stream's end code no pixel.
template <class Enough>
uint64_t PngImageDataBytes(CStream& stream, Enough enough) {
  CStreamWalker in(stream);
  if (!in.Skip(sizeof kPngSignature)) return 0;
  // Finds the next chunk, answering its length when it is IDAT; -1 at any other chunk or the data's end.
  const auto nextChunk = [&in](bool skipOthers) -> int64_t {
    for (int64_t length = in.Be32(); length >= 0; length = in.Be32()) {
      char type[4];
      for (char& c : type) c = static_cast<char>(in.Next());
      if (std::memcmp(type, "IDAT", 4) == 0) return length;
      if (!skipOthers || std::memcmp(type, "IEND", 4) == 0 || !in.Skip(static_cast<uint64_t>(length) + 4)) break;
    }
    return -1;
  };
  std::vector<uint8_t> piece(1 << 16);
  uint64_t chunkLeft = 0, given = 0;
  int64_t length = nextChunk(true);
  if (length < 0) return 0;
  chunkLeft = static_cast<uint64_t>(length);
  CInflater inflater([&](const uint8_t*& data, size_t& size) {
    while (chunkLeft == 0) {
      if (!in.Skip(4) || (length = nextChunk(false)) < 0) return false;
      chunkLeft = static_cast<uint64_t>(length);
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunkLeft, piece.size()));
    size_t held = 0;
    for (int byte = 0; held < want && (byte = in.Next()) >= 0;) piece[held++] = static_cast<uint8_t>(byte);
    if (held < want) return false;  // the file ends inside the chunk
    chunkLeft -= held;
    given += held;
    data = piece.data();
    size = held;
    return true;
  });
  const auto used = [&] { return given - std::min<uint64_t>(given, inflater.InputUnused()); };
  std::vector<uint8_t> scratch(1 << 16);
  try {
    inflater.ReadHeader();
    while (!enough(used()) && inflater.ReadUpTo(scratch.data(), scratch.size()) == scratch.size()) {
    }
  } catch (const EPngError&) {
  }
  return used();
}

// Whether the image data can hold the rows the header claims, a filter byte and the samples of each: deflate
// gives at most 1032 bytes for each byte it stores. Image data short of them opens (with the rows it holds)
// only while the picture is no larger than a cut file of that data may make.
bool StreamCanHoldPngRows(CStream& stream, const PngReader& header) {
  static constexpr int kChannels[7] = {1, 1, 3, 1, 2, 1, 4};  // by colour type
  const int type = header.headerColorType;
  const uint64_t channels = type >= 0 && type <= 6 ? kChannels[type] : 1;
  const uint64_t pixelBits = static_cast<uint64_t>(header.headerBitDepth) * channels;
  const uint64_t rowBytes = 1 + (static_cast<uint64_t>(header.headerWidth) * pixelBits + 7) / 8;
  const uint64_t rawBytes = static_cast<uint64_t>(header.headerHeight) * rowBytes;
  const auto enough = [&](uint64_t bytes) {
    return bytes * 1032 >= rawBytes ||
           PictureFitsFile(static_cast<int64_t>(bytes), header.headerWidth, header.headerHeight);
  };
  return enough(PngImageDataBytes(stream, enough));
}

}  // namespace

int IsPngFile(const char* path) {
  FileHandle file = OpenReadFile(path);
  uint8_t bytes[8];
  if (!file || !ReadExactly(file.get(), bytes, sizeof bytes)) return 0;
  return std::memcmp(bytes, kPngSignature, sizeof bytes) == 0 ? 1 : 0;
}

bool PngDataCanFillPicture(CStream& stream) {
  PngReader header;
  ReadHeaderOnly(stream, &header);
  return header.headerWidth == -1 || StreamCanHoldPngRows(stream, header);
}

int DecodePng(CStream& stream, CPicture* picture, ProgressOps* progress) {
  SetCodecProgress(progress);
  SetRememberedTotal(100);
  ReportRange(progress, 0, 100);
  SetRememberedTotal(-1);
  if (!PngDataCanFillPicture(stream)) return 0;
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
    ReadHeaderOnly(stream, &reader);
    if (reader.headerWidth == -1 || !StreamCanHoldPngRows(stream, reader) || !DecodesFirstRow<PngReader>(stream))
      return 0;
    if (width) *width = reader.headerWidth;
    if (height) *height = reader.headerHeight;
    if (bits) *bits = reader.headerBitDepth;
    StoreFormatName(name, GetFormatName("PNG"));
    return 1;
  });
}

int EncodePng(CStream& stream, CPicture* picture, ProgressOps* progress, int force24, int level, int left, int top,
              int right, int bottom, int keepAlpha) {
  const std::string name = stream.InMemory() ? std::string() : GetFileNamePart(stream.Path());
  return EncodePngJob(stream, EncodingStatusText("PNG", name), picture, progress, force24, level, left, top, right,
                      bottom, keepAlpha);
}

int SavePngFile(const char* path, CPicture* picture, ProgressOps* progress, int force24, int level, int left,
                int top, int right, int bottom, int keepAlpha) {
  const std::string status = EncodingStatusText("PNG", GetFileNamePart(path ? path : ""));
  return SaveEncodedFile(path, [&](CStream& stream) {
    return EncodePngJob(stream, status, picture, progress, force24, level, left, top, right, bottom, keepAlpha);
  });
}

int EncodePngToMemory(CPicture* picture, ProgressOps* progress, int force24, int level, int* size, int keepAlpha) {
  CStream stream;
  if (!stream.CreateMemory(kFirstBlock)) return 0;
  if (EncodePng(stream, picture, progress, force24, level, -1, 0, 0, 0, keepAlpha) != 1) return 0;
  if (size) *size = static_cast<int>(stream.Position());
  return 1;
}
