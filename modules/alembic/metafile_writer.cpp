#include "modules/alembic/metafile_writer.h"

#include <cstring>
#include <string>

#include "formats/codec_adapters.h"
#include "formats/metafile_reader.h"
#include "modules/alembic/stream_fields.h"
#include "picture/picture.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint16_t kAnisotropic = 8;
constexpr uint16_t kColorOnColor = 3;

// Windows metafile record functions.
constexpr uint16_t kWmfSetMapMode = 0x0103;
constexpr uint16_t kWmfSetStretchBltMode = 0x0107;
constexpr uint16_t kWmfSetWindowOrg = 0x020B;
constexpr uint16_t kWmfSetWindowExt = 0x020C;
constexpr uint16_t kWmfDibStretchBlt = 0x0B41;
constexpr uint32_t kWmfHeaderWords = 9;

// Enhanced metafile record types.
constexpr uint32_t kEmfHeader = 1;
constexpr uint32_t kEmfSetWindowOrg = 10;
constexpr uint32_t kEmfEof = 14;
constexpr uint32_t kEmfSetMapMode = 17;
constexpr uint32_t kEmfSetStretchBltMode = 21;
constexpr uint32_t kEmfStretchDibits = 81;
constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr uint32_t kEmfHeaderSize = 88;
constexpr uint32_t kStretchDibitsSize = 80;
// The reference device of the header: a 96 pixels-per-inch page of 1920 x 1440 pixels, 508 x 381 mm.
constexpr int32_t kDevicePixels[2] = {1920, 1440};
constexpr int32_t kDeviceMillimetres[2] = {508, 381};
constexpr char kDescription[] = "Created by Brelix Alembic";

// Hundredths of a millimetre that a number of pixels spans at 96 pixels per inch, truncated.
int32_t PixelsToFrame(int pixels) { return static_cast<int32_t>(int64_t(pixels) * 2540 / kMetafileResolution); }

void PutWmfRecord(CStream& out, uint16_t function, std::initializer_list<uint16_t> words) {
  PutLe32(out, static_cast<uint32_t>(3 + words.size()));
  PutLe16(out, function);
  for (uint16_t w : words) PutLe16(out, w);
}

int EncodeWmf(CStream& out, const CPicture* picture) {
  const uint16_t width = picture->GetWidth(), height = picture->GetHeight();
  const uint32_t dibSize = picture->GetInfo().dibSize;  // even: the header and whole 4-byte rows

  uint8_t placeable[22] = {};
  WriteLe32(placeable, kPlaceableKey);
  WriteLe16(placeable + 10, static_cast<uint16_t>(width * 96 / kMetafileResolution));
  WriteLe16(placeable + 12, static_cast<uint16_t>(height * 96 / kMetafileResolution));
  WriteLe16(placeable + 14, 96);
  uint16_t checksum = 0;
  for (int i = 0; i < 10; ++i) checksum ^= ReadLe16(placeable + 2 * i);
  WriteLe16(placeable + 20, checksum);
  PutBytes(out, placeable, sizeof placeable);

  const uint32_t bitmapWords = 3 + 2 + 8 + dibSize / 2;
  const uint32_t totalWords = kWmfHeaderWords + 4 + 4 + 5 + 5 + bitmapWords + 3;
  PutLe16(out, 1);  // a metafile in memory form
  PutLe16(out, kWmfHeaderWords);
  PutLe16(out, 0x300);
  PutLe32(out, totalWords);
  PutLe16(out, 0);  // no objects
  PutLe32(out, bitmapWords);
  PutLe16(out, 0);

  PutWmfRecord(out, kWmfSetMapMode, {kAnisotropic});
  PutWmfRecord(out, kWmfSetStretchBltMode, {kColorOnColor});
  PutWmfRecord(out, kWmfSetWindowOrg, {0, 0});
  // The window is the picture itself, so that the bitmap fills the placeable box exactly.
  PutWmfRecord(out, kWmfSetWindowExt, {height, width});
  PutLe32(out, bitmapWords);
  PutLe16(out, kWmfDibStretchBlt);
  PutLe32(out, kSourceCopy);
  for (uint16_t w : {height, width, uint16_t(0), uint16_t(0), height, width, uint16_t(0), uint16_t(0)}) PutLe16(out, w);
  PutBytes(out, picture->GetDib(), dibSize);
  PutWmfRecord(out, 0, {});
  return 1;
}

void PutEmfRecord(CStream& out, uint32_t type, std::initializer_list<uint32_t> fields) {
  PutLe32(out, type);
  PutLe32(out, static_cast<uint32_t>(8 + 4 * fields.size()));
  for (uint32_t f : fields) PutLe32(out, f);
}

int EncodeEmf(CStream& out, const CPicture* picture) {
  const uint32_t width = picture->GetWidth(), height = picture->GetHeight();
  const uint32_t dibSize = picture->GetInfo().dibSize;
  const uint8_t* dib = picture->GetDib();

  // The description: the text, an empty picture name and the closing zero, as UTF-16 padded to 4 bytes.
  const uint32_t descriptionChars = static_cast<uint32_t>(std::strlen(kDescription)) + 2;
  const uint32_t descriptionBytes = (2 * descriptionChars + 3) / 4 * 4;
  const uint32_t headerSize = kEmfHeaderSize + descriptionBytes;
  const uint32_t bitmapSize = kStretchDibitsSize + dibSize;
  const uint32_t total = headerSize + 12 + 12 + 16 + bitmapSize + 20;

  PutLe32(out, kEmfHeader);
  PutLe32(out, headerSize);
  // Bounds in pixels as the suite's reader takes them (right - left is the width), frame in 0.01 mm.
  for (uint32_t v : {0u, 0u, width, height}) PutLe32(out, v);
  for (int32_t v : {0, 0, PixelsToFrame(width), PixelsToFrame(height)}) PutLe32(out, static_cast<uint32_t>(v));
  PutLe32(out, kEmfSignature);
  PutLe32(out, 0x10000);
  PutLe32(out, total);
  PutLe32(out, 6);  // records
  PutLe16(out, 1);  // handles: only the reserved one
  PutLe16(out, 0);
  PutLe32(out, descriptionChars);
  PutLe32(out, kEmfHeaderSize);
  PutLe32(out, 0);  // palette entries
  PutLe32(out, static_cast<uint32_t>(kDevicePixels[0]));
  PutLe32(out, static_cast<uint32_t>(kDevicePixels[1]));
  PutLe32(out, static_cast<uint32_t>(kDeviceMillimetres[0]));
  PutLe32(out, static_cast<uint32_t>(kDeviceMillimetres[1]));
  std::string description(descriptionBytes, '\0');
  for (size_t i = 0; kDescription[i] != '\0'; ++i) description[2 * i] = kDescription[i];
  PutBytes(out, description.data(), description.size());

  PutEmfRecord(out, kEmfSetMapMode, {kAnisotropic});
  PutEmfRecord(out, kEmfSetStretchBltMode, {kColorOnColor});
  PutEmfRecord(out, kEmfSetWindowOrg, {0, 0});
  PutLe32(out, kEmfStretchDibits);
  PutLe32(out, bitmapSize);
  for (uint32_t v : {0u, 0u, width - 1, height - 1}) PutLe32(out, v);  // bounds of the drawing, inclusive
  for (uint32_t v : {0u, 0u, 0u, 0u, width, height}) PutLe32(out, v);  // destination, source corner, source size
  PutLe32(out, kStretchDibitsSize);
  PutLe32(out, kDibHeaderSize);
  PutLe32(out, kStretchDibitsSize + kDibHeaderSize);
  PutLe32(out, dibSize - kDibHeaderSize);
  PutLe32(out, 0);  // colours as RGB values
  PutLe32(out, kSourceCopy);
  PutLe32(out, width);
  PutLe32(out, height);
  PutBytes(out, dib, dibSize);
  PutEmfRecord(out, kEmfEof, {0, 16, 20});
  return 1;
}

}  // namespace

int WriteMetafile(const char* path, const CPicture* picture, int wmf) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  return SaveEncodedFile(path, [&](CStream& out) { return wmf ? EncodeWmf(out, picture) : EncodeEmf(out, picture); });
}

int WriteWmfFile(const char* path, const CPicture* picture) { return WriteMetafile(path, picture, 1); }

int WriteEmfFile(const char* path, const CPicture* picture) { return WriteMetafile(path, picture, 0); }
