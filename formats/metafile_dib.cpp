#include "formats/metafile_dib.h"

#include <algorithm>
#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr size_t kInfoHeaderSize = 40;

// Entries of the colour table of a bitmap header: the colours used, or every colour of a depth up to 8.
uint64_t TableEntries(const uint8_t* header) {
  const int bits = ReadLe16(header + 14);
  const uint32_t used = ReadLe32(header + 32);
  return used != 0 ? used : bits >= 1 && bits <= 8 ? uint64_t{1} << bits : 0;
}

// A packed 8-bit bitmap with the same header and colour table as a 1- or 4-bit one, one index a byte.
std::vector<uint8_t> WidenToEightBits(const uint8_t* dib, size_t size) {
  const uint32_t headerSize = ReadLe32(dib);
  const int32_t width = static_cast<int32_t>(ReadLe32(dib + 4));
  const int32_t signedHeight = static_cast<int32_t>(ReadLe32(dib + 8));
  const int bits = ReadLe16(dib + 14);
  const uint32_t used = ReadLe32(dib + 32);
  if (headerSize < kInfoHeaderSize || headerSize > size || width < 1 || width > kMaxPictureSide || used > 256)
    return {};
  const int64_t height = signedHeight < 0 ? -static_cast<int64_t>(signedHeight) : signedHeight;
  if (height < 1 || height > kMaxPictureSide) return {};
  const uint64_t colours = used != 0 ? used : 1u << bits;
  const uint64_t tableEnd = headerSize + 4 * colours;
  const uint64_t inStride = ComputeDibStride(bits, width), outStride = ComputeDibStride(8, width);
  if (tableEnd + inStride * static_cast<uint64_t>(height) > size) return {};

  std::vector<uint8_t> wide(dib, dib + tableEnd);
  WriteLe16(wide.data() + 14, 8);
  WriteLe32(wide.data() + 20, static_cast<uint32_t>(outStride * static_cast<uint64_t>(height)));
  WriteLe32(wide.data() + 32, static_cast<uint32_t>(colours));
  wide.resize(tableEnd + outStride * static_cast<uint64_t>(height), 0);
  const int perByte = 8 / bits, mask = (1 << bits) - 1;
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* in = dib + tableEnd + inStride * static_cast<uint64_t>(r);
    uint8_t* out = wide.data() + tableEnd + outStride * static_cast<uint64_t>(r);
    for (int32_t x = 0; x < width; ++x)
      out[x] = static_cast<uint8_t>((in[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask);
  }
  return wide;
}

}  // namespace

int LoadMetafileDib(const uint8_t* dib, size_t size, CPicture* picture) {
  if (dib == nullptr || size < kInfoHeaderSize) return 0;
  const int bits = ReadLe16(dib + 14);
  if ((bits == 1 || bits == 4) && ReadLe32(dib + 16) == 0) {
    const std::vector<uint8_t> wide = WidenToEightBits(dib, size);
    return wide.empty() ? 0 : picture->LoadDib(wide.data(), wide.size());
  }
  return picture->LoadDib(dib, size);
}

std::span<const uint32_t> DefaultPaletteColours() {
  static constexpr uint32_t kColours[] = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
      0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  return kColours;
}

size_t PaletteIndexHeaderSize(std::span<const uint8_t> header) {
  if (header.size() < kInfoHeaderSize) return 0;
  const uint32_t headerSize = ReadLe32(header.data());
  const uint64_t entries = TableEntries(header.data());
  if (headerSize < kInfoHeaderSize || entries > 256) return 0;
  const uint64_t total = headerSize + 2 * entries;
  return total <= header.size() ? static_cast<size_t>(total) : 0;
}

std::vector<uint8_t> PackWithPaletteColours(std::span<const uint8_t> header, std::span<const uint8_t> rows,
                                            std::span<const uint32_t> palette) {
  const size_t tableEnd = PaletteIndexHeaderSize(header);
  if (tableEnd == 0 || palette.empty()) return {};
  const uint32_t headerSize = ReadLe32(header.data());
  std::vector<uint8_t> dib(header.begin(), header.begin() + headerSize);
  for (size_t at = headerSize; at < tableEnd; at += 2) {
    const uint16_t index = ReadLe16(header.data() + at);
    const uint32_t colour = palette[index < palette.size() ? index : 0];
    const uint8_t entry[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour), 0};
    dib.insert(dib.end(), entry, entry + 4);
  }
  dib.insert(dib.end(), rows.begin(), rows.end());
  return dib;
}

void MakeMonochromeTable(std::vector<uint8_t>* dib) {
  if (dib->size() < kInfoHeaderSize || ReadLe16(dib->data() + 14) != 1) return;
  const uint64_t tableAt = ReadLe32(dib->data());
  const uint64_t entries = std::min<uint64_t>(TableEntries(dib->data()), 2);
  for (uint64_t i = 0; i < entries && tableAt + 4 * i + 4 <= dib->size(); ++i)
    WriteLe32(dib->data() + tableAt + 4 * i, i == 0 ? 0x000000u : 0xFFFFFFu);
}
