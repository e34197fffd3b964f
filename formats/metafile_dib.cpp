/*
 * Hands packed bitmaps to CPicture::LoadDib, first rewriting uncompressed 1- and 4-bit ones in
 * memory as 8-bit bitmaps with the same colour table. A bitmap that cannot be widened gives 0
 * without reaching the picture.
 */
#include "formats/metafile_dib.h"

#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr size_t kInfoHeaderSize = 40;

// A packed 8-bit bitmap with the same header and colour table as a 1- or 4-bit one, one index a byte.
std::vector<uint8_t> WidenToEightBits(const uint8_t* dib, size_t size) {
  const uint32_t headerSize = ReadLe32(dib);
  const int32_t width = static_cast<int32_t>(ReadLe32(dib + 4));
  const int32_t signedHeight = static_cast<int32_t>(ReadLe32(dib + 8));
  const int bits = ReadLe16(dib + 14);
  const uint32_t used = ReadLe32(dib + 32);
  if (headerSize < kInfoHeaderSize || headerSize > size || width < 1 || width > kMaxPictureSide || used > 256)
    return {};
  // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart.
  const int64_t height = signedHeight < 0 ? -static_cast<int64_t>(signedHeight) : signedHeight;
  if (height < 1 || height > kMaxPictureSide) return {};
  // A count of 0 means the full table: 2 entries at 1 bit, 16 at 4 bits.
  const uint64_t colours = used != 0 ? used : 1u << bits;
  const uint64_t tableEnd = headerSize + 4 * colours;
  const uint64_t inStride = ComputeDibStride(bits, width), outStride = ComputeDibStride(8, width);
  if (tableEnd + inStride * static_cast<uint64_t>(height) > size) return {};

  std::vector<uint8_t> wide(dib, dib + tableEnd);
  WriteLe16(wide.data() + 14, 8);
  WriteLe32(wide.data() + 20, static_cast<uint32_t>(outStride * static_cast<uint64_t>(height)));
  // Written out even where it was 0, which at 8 bits would mean 256 entries and move the start of
  // the rows.
  WriteLe32(wide.data() + 32, static_cast<uint32_t>(colours));
  wide.resize(tableEnd + outStride * static_cast<uint64_t>(height), 0);
  const int perByte = 8 / bits, mask = (1 << bits) - 1;
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* in = dib + tableEnd + inStride * static_cast<uint64_t>(r);
    uint8_t* out = wide.data() + tableEnd + outStride * static_cast<uint64_t>(r);
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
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
