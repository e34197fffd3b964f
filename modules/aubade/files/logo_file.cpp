/*
 * Converts between CPicture's three-byte pixels and bitmap files that hold one palette index per
 * pixel. The writer builds the headers and palette in one buffer, then streams the rows into a
 * CSafeFileWriter; Commit comes last, so an early return leaves nothing committed. The reader
 * checks the header and the file's length before it creates a picture, then turns indices into
 * colours through a full 256-entry table. Both take the padded row size from RowBytes, so they
 * agree on where each row begins.
 */
#include "modules/aubade/files/logo_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "formats/bmp_file.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/picture.h"
#include "picture/safe_file.h"

namespace {

constexpr uint32_t kHeadersSize = 54;
constexpr uint32_t kPaletteSize = 256 * 4;
constexpr uint32_t kPixelsPerMetre = 2834;
constexpr int kMaxSide = 32000;

// Rows are padded to a multiple of four bytes: width 5 gives (40 + 31) / 32 = 2 words, so 8 bytes,
// while width 320 stays at 320.
uint32_t RowBytes(int width) { return ((static_cast<uint32_t>(width) * 8 + 31) / 32) * 4; }

}  // namespace

int WriteLogoFile(const std::string& path, const CPicture* picture, const ProgressOps* progress, bool grey) {
  // Tested before the writer is constructed, so a picture without pixels does not get as far as
  // opening a file.
  if (picture == nullptr || !picture->HasPixels()) return 0;
  CSafeFileWriter writer(path);
  if (!writer.IsOpen()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const uint32_t rowBytes = RowBytes(width);
  const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
  // Zero-filled, so the fields not set below, such as the compression, and the fourth byte of each
  // palette entry stay 0.
  uint8_t header[kHeadersSize + kPaletteSize] = {};
  WriteLe16(header + 0, 0x4D42);
  WriteLe32(header + 2, kHeadersSize + kPaletteSize + imageSize);
  WriteLe32(header + 10, kHeadersSize + kPaletteSize);
  WriteLe32(header + 14, 40);
  WriteLe32(header + 18, static_cast<uint32_t>(width));
  WriteLe32(header + 22, static_cast<uint32_t>(height));
  WriteLe16(header + 26, 1);
  WriteLe16(header + 28, 8);
  WriteLe32(header + 34, imageSize);
  WriteLe32(header + 38, kPixelsPerMetre);
  WriteLe32(header + 42, kPixelsPerMetre);
  uint8_t* palette = header + kHeadersSize;
  const uint8_t* colours = picture->GetPalette();
  for (int i = 0; i < 256; ++i) {
    uint8_t* entry = palette + 4 * i;
    if (grey) {
      entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
    } else if (colours != nullptr && i < picture->GetPaletteCount()) {
      // The picture's entries take three bytes and the file's take four, hence the two strides.
      // File entries past the picture's palette stay black.
      std::memcpy(entry, colours + 3 * i, 3);
    }
  }
  writer.Write(header, sizeof header);
  if (progress != nullptr) progress->SetRange(0, height);
  // Bytes past the width are never assigned, so they go out as zero padding.
  std::vector<uint8_t> row(rowBytes, 0);
  for (int i = 0; i < height; ++i) {
    const uint8_t* pixel = picture->GetRow(height - 1 - i);
    for (int x = 0; x < width; ++x, pixel += 3)
      row[x] = grey ? static_cast<uint8_t>((pixel[0] + pixel[1] + pixel[2]) / 3)
                    : static_cast<uint8_t>(FindPaletteIndex(pixel, picture));
    writer.Write(row.data(), row.size());
    if (progress != nullptr && progress->Step != nullptr) progress->Step(i + 1);
  }
  return writer.Commit() ? 1 : 0;
}

std::unique_ptr<CPicture> ReadLogoFile(const std::string& path) {
  FileHandle file = OpenReadFile(path.c_str());
  char magic[2];
  if (!file || !ReadExactly(file.get(), magic, 2) || magic[0] != 'B' || magic[1] != 'M') return nullptr;
  std::rewind(file.get());
  const std::vector<uint8_t> header = ReadDibHeader(file.get());
  // The colour table starts at offset 40, and the subtraction of 40 from the unsigned size below
  // would wrap for a shorter header.
  if (header.size() < 40) return nullptr;
  const int32_t width = static_cast<int32_t>(ReadLe32(header.data() + 4));
  const int32_t storedHeight = static_cast<int32_t>(ReadLe32(header.data() + 8));
  if (ReadLe16(header.data() + 14) != 8 || ReadLe32(header.data() + 16) != 0) return nullptr;
  const bool topDown = storedHeight < 0;
  // Widened before the sign is turned, because the most negative 32-bit height has no positive
  // 32-bit counterpart; as a 64-bit value it simply fails the range check.
  const int64_t height = topDown ? -static_cast<int64_t>(storedHeight) : storedHeight;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return nullptr;

  // Indices past the colour table take the table's first colour (black without a table).
  const uint32_t count = std::min<uint32_t>(DibColorCount(header.data()),
                                            static_cast<uint32_t>((header.size() - 40) / 4));
  // Holds 256 entries whatever the count, so the pixel loop can look up any byte value without a
  // test.
  std::array<uint8_t, 256 * 3> colours{};
  for (uint32_t i = 0; i < 256; ++i)
    if (count > 0) std::memcpy(&colours[3 * i], header.data() + 40 + 4 * (i < count ? i : 0), 3);

  // Every row must be in the file, so a file too short for them is refused before its picture is made.
  const long pixelsStart = std::ftell(file.get());
  if (pixelsStart < 0 || FileLength(file.get()) - pixelsStart < height * int64_t{RowBytes(width)}) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(width, static_cast<int>(height))) return nullptr;
  std::vector<uint8_t> row(RowBytes(width));
  for (int64_t i = 0; i < height; ++i) {
    if (!ReadExactly(file.get(), row.data(), row.size())) return nullptr;
    // A bottom-up file fills the picture from its last row: with height 3, stored row 0 becomes
    // picture row 2.
    uint8_t* pixel = picture->GetRow(static_cast<int>(topDown ? i : height - 1 - i));
    for (int x = 0; x < width; ++x, pixel += 3) std::memcpy(pixel, &colours[3 * row[x]], 3);
  }
  // Without a colour table one entry is still recorded, the black that all the pixels then have.
  const int entries = static_cast<int>(std::max<uint32_t>(count, 1));
  picture->SetPaletteSize(entries);
  for (int i = 0; i < entries; ++i) picture->SetPaletteEntry(i, &colours[3 * i]);
  picture->SetBitCount(8);
  return picture;
}

// Destination pixels outside the shared area keep their values.
void CopyPictureClipped(const CPicture& source, CPicture* destination) {
  const int width = std::min<int>(source.GetWidth(), destination->GetWidth());
  const int height = std::min<int>(source.GetHeight(), destination->GetHeight());
  for (int y = 0; y < height; ++y) std::memcpy(destination->GetRow(y), source.GetRow(y), static_cast<size_t>(width) * 3);
}
