#include "modules/alembic/ilbm_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/reader_support.h"
#include "modules/alembic/pack_bits.h"
#include "modules/alembic/stream_fields.h"
#include "picture/palette_index_map.h"
#include "picture/picture.h"

namespace {

constexpr int kTrueColourPlanes = 24;
constexpr uint32_t kBmhdSize = 20;

// This suite's colour maps keep 1- and 2-plane colours with the two halves of each byte exchanged, and
// 4-plane colours in their high four bits only; the IFF reader undoes both.
uint8_t StoredLevel(uint8_t level, int planes) {
  if (planes == 1 || planes == 2) return static_cast<uint8_t>((level >> 4) | (level << 4));
  if (planes == 4) return level & 0xF0;
  return level;
}

void PutBitmapHeader(CStream& out, int width, int height, int planes, bool compress) {
  PutText(out, "BMHD");
  PutBe32(out, kBmhdSize);
  PutBe16(out, static_cast<uint16_t>(width));
  PutBe16(out, static_cast<uint16_t>(height));
  PutBe32(out, 0);  // x, y
  PutByte(out, static_cast<uint8_t>(planes));
  PutByte(out, 0);  // no mask plane
  PutByte(out, compress ? 1 : 0);
  PutByte(out, 0);
  PutBe16(out, 0);  // transparent colour
  PutByte(out, 1);  // x and y aspect
  PutByte(out, 1);
  PutBe16(out, static_cast<uint16_t>(width));  // page size
  PutBe16(out, static_cast<uint16_t>(height));
}

void PutColourMap(CStream& out, const CPicture* picture, int planes) {
  const int count = 1 << planes;
  std::vector<uint8_t> map(3 * static_cast<size_t>(count), 0);
  const uint8_t* palette = picture->GetPalette();
  const int known = std::min<int>(count, picture->GetPaletteCount());
  for (int i = 0; i < known; ++i) {
    const uint8_t* bgr = palette + 3 * i;
    map[3 * i] = StoredLevel(bgr[2], planes);
    map[3 * i + 1] = StoredLevel(bgr[1], planes);
    map[3 * i + 2] = StoredLevel(bgr[0], planes);
  }
  PutText(out, "CMAP");
  PutBe32(out, static_cast<uint32_t>(map.size()));
  PutBytes(out, map.data(), map.size());
}

// Spreads one picture row into its plane rows: bit p of each pixel's value goes to plane row p, most
// significant bit first.
void SpreadRow(const uint8_t* row, int width, int planes, const CPaletteIndexMap* indexes, size_t planeRowBytes,
               uint8_t* planar) {
  std::memset(planar, 0, planeRowBytes * planes);
  for (int x = 0; x < width; ++x) {
    const uint8_t* bgr = row + 3 * x;
    const uint32_t value = indexes ? static_cast<uint32_t>(indexes->Find(bgr))
                                   : bgr[2] | (static_cast<uint32_t>(bgr[1]) << 8) | (static_cast<uint32_t>(bgr[0]) << 16);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    uint8_t* at = planar + (x >> 3);
    for (int p = 0; p < planes; ++p, at += planeRowBytes)
      if ((value >> p) & 1) *at |= bit;
  }
}

int EncodeIlbm(CStream& out, const CPicture* picture, bool compress, bool planes24, ProgressOps* progress) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  const bool indexed = !planes24 && picture->GetBitCount() <= 8 && picture->GetPalette() != nullptr;
  const int planes = indexed ? std::max(1, picture->GetBitCount()) : kTrueColourPlanes;

  PutText(out, "FORM");
  PutBe32(out, 0);
  PutText(out, "ILBM");
  PutBitmapHeader(out, width, height, planes, compress);
  if (indexed) PutColourMap(out, picture, planes);
  PutText(out, "BODY");
  const long bodyLengthAt = out.Tell();
  PutBe32(out, 0);
  const long bodyStart = out.Tell();

  const size_t planeRowBytes = static_cast<size_t>(width + 15) / 16 * 2;
  std::vector<uint8_t> planar(planeRowBytes * planes);
  std::vector<uint8_t> coded;
  std::optional<CPaletteIndexMap> indexes;
  if (indexed) indexes.emplace(picture);
  ReportRange(progress, 0, height);
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return 0;
    SpreadRow(picture->GetRow(y), width, planes, indexes ? &*indexes : nullptr, planeRowBytes, planar.data());
    if (!compress) {
      PutBytes(out, planar.data(), planar.size());
      continue;
    }
    // Each plane row is coded on its own, as readers that decode plane by plane expect.
    coded.clear();
    for (int p = 0; p < planes; ++p) PackBits(planar.data() + p * planeRowBytes, planeRowBytes, &coded);
    PutBytes(out, coded.data(), coded.size());
  }
  const uint32_t bodyLength = static_cast<uint32_t>(out.Tell() - bodyStart);
  if (bodyLength & 1) PutByte(out, 0);  // chunks end on an even offset
  PatchBe32(out, bodyLengthAt, bodyLength);
  PatchBe32(out, 4, static_cast<uint32_t>(out.Tell() - 8));
  return 1;
}

}  // namespace

int WriteIlbmFile(const char* path, const CPicture* picture, int compress, int planes24, ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  return ReadWithoutThrowing([&] {
    return SaveEncodedFile(path, [&](CStream& out) { return EncodeIlbm(out, picture, compress, planes24, progress); });
  });
}
