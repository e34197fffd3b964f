/*
 * Decodes true-colour TGA data held in memory, raw or run-length packed, into a new picture. The
 * two public decoders read the header first to accept the data and choose the pixel layout, then
 * Decode reads it again and walks the rows. The reader's position never passes its size, so
 * remaining bytes are found by subtraction, which cannot wrap. Damaged or short data gives null,
 * never a partly filled picture.
 */
#include "picture/tga_resource.h"

#include <cstring>

#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr size_t kTgaHeaderSize = 18;

// Stores one pixel of `bytes` bytes (3 or 4) into column x of a picture row and its alpha row.
inline void StorePixel(const uint8_t* source, int bytes, uint8_t* row, uint8_t* alphaRow, int x) {
  // TGA stores blue, green, red, the same order as the picture's rows, so nothing is swapped.
  std::memcpy(row + 3 * static_cast<size_t>(x), source, 3);
  if (alphaRow != nullptr) alphaRow[x] = bytes == 4 ? source[3] : 255;
}

// Decodes the pixel data into a new picture with pixels of `bytes` bytes; with `alpha` the fourth byte of
// each pixel fills an alpha plane.
std::unique_ptr<CPicture> Decode(const uint8_t* data, size_t size, int bytes, bool alpha, int bitCount) {
  if (data == nullptr) return nullptr;
  TgaReader reader{data, size, 0};
  TgaHeader header;
  if (!ReadTgaHeader(reader, &header)) return nullptr;
  if (header.width < 1 || header.height < 1 || header.width > kMaxPictureSide || header.height > kMaxPictureSide)
    return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->Create(header.width, header.height) || (alpha && !picture->CreateAlpha())) return nullptr;
  picture->SetBitCount(bitCount);
  const size_t pixelBytes = static_cast<size_t>(bytes);
  const size_t rowBytes = pixelBytes * static_cast<size_t>(header.width);
  for (int i = 0; i < header.height; ++i) {
    // Bottom-up data brings the last row first: with height 3, the first row read goes to y = 2.
    const int y = header.bottomUp ? header.height - 1 - i : i;
    uint8_t* row = picture->GetRow(y);
    uint8_t* alphaRow = alpha ? picture->GetAlphaRow(y) : nullptr;
    if (header.imageType == 2) {
      if (reader.size - reader.position < rowBytes) return nullptr;
      const uint8_t* source = reader.data + reader.position;
      // Without alpha the file's row matches the picture's pixels byte for byte and is copied
      // whole.
      if (bytes == 3 && !alpha) {
        std::memcpy(row, source, rowBytes);
      } else {
        for (int x = 0; x < header.width; ++x) StorePixel(source + x * pixelBytes, bytes, row, alphaRow, x);
      }
      reader.position += rowBytes;
      continue;
    }
    // Run-length packets, each inside one row.
    int x = 0;
    while (x < header.width) {
      if (reader.position >= reader.size) return nullptr;
      const uint8_t packet = reader.data[reader.position++];
      // The low seven bits hold the count less one: 0x83 repeats one stored pixel four times,
      // while 0x03 is followed by four separate pixels.
      const int count = (packet & 0x7F) + 1;
      // A packet running past the row's end would write outside the row, so the data is refused.
      if (count > header.width - x) return nullptr;
      const size_t needed = (packet & 0x80) ? pixelBytes : pixelBytes * static_cast<size_t>(count);
      if (reader.size - reader.position < needed) return nullptr;
      const uint8_t* source = reader.data + reader.position;
      for (int k = 0; k < count; ++k, ++x) StorePixel((packet & 0x80) ? source : source + k * pixelBytes, bytes, row, alphaRow, x);
      reader.position += needed;
    }
  }
  return picture;
}

}  // namespace

// Fills the header and advances the reader only after every check has passed; on failure both stay
// unchanged.
int ReadTgaHeader(TgaReader& reader, TgaHeader* header) {
  if (reader.data == nullptr || reader.position > reader.size || reader.size - reader.position < kTgaHeaderSize)
    return 0;
  const uint8_t* h = reader.data + reader.position;
  const int idLength = h[0];
  // Of the upper four bits only bit 5, rows from the top, may be set; right-to-left order is
  // refused.
  const int descriptorOrder = h[17] & 0xF0;
  if (h[1] != 0 || (h[2] != 2 && h[2] != 10)) return 0;
  if (h[16] != 8 && h[16] != 24 && h[16] != 32) return 0;
  if (descriptorOrder != 0x00 && descriptorOrder != 0x20) return 0;
  if (reader.size - reader.position - kTgaHeaderSize < static_cast<size_t>(idLength)) return 0;
  header->imageType = h[2];
  header->pixelDepth = h[16];
  header->width = ReadLe16(h + 12);
  header->height = ReadLe16(h + 14);
  header->bottomUp = descriptorOrder == 0x00;
  // The optional identification text lies between header and pixels and is skipped.
  reader.position += kTgaHeaderSize + static_cast<size_t>(idLength);
  return 1;
}

std::unique_ptr<CPicture> DecodeTga(const uint8_t* data, size_t size) {
  TgaReader reader{data, size, 0};
  TgaHeader header;
  if (!ReadTgaHeader(reader, &header) || header.pixelDepth == 8) return nullptr;
  const bool alpha = header.pixelDepth == 32;
  return Decode(data, size, alpha ? 4 : 3, alpha, header.pixelDepth);
}

// Takes pixels as four bytes without consulting the header's depth, and records a bit count of 24
// although the picture has alpha.
std::unique_ptr<CPicture> DecodeTga32(const uint8_t* data, size_t size) {
  TgaReader reader{data, size, 0};
  TgaHeader header;
  if (!ReadTgaHeader(reader, &header)) return nullptr;
  return Decode(data, size, 4, true, 24);
}
