#include "modules/alembic/cut_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/color_reduction.h"
#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/reader_support.h"
#include "modules/alembic/stream_fields.h"
#include "picture/file_helpers.h"
#include "picture/palette_index_map.h"
#include "picture/picture.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kColours = 256;
constexpr int kMaxPacket = 127;
constexpr uint8_t kRunFlag = 0x80;
// "AH", version 227, size 0, type 10 (palette) and subtype 0, board and graphics mode 0, maximum index and
// maximum red, green and blue 255, then a 20-byte palette identifier of zeros.
constexpr uint8_t kPaletteHeader[40] = {0x41, 0x48, 0xE3, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};

// Zero bytes before an entry, so that no entry crosses a 512-byte block of the palette file.
int PaddingBefore(int entry) {
  if (entry == 78) return 4;
  return entry == 163 || entry == 248 ? 2 : 0;
}

int Brightness(const uint8_t* bgr) { return bgr[0] + bgr[1] + bgr[2]; }

// One row as packets: runs of 2 to 127 equal colours, else literals of up to 127 indexes that end with the
// first pixel of a following pair of equal colours.
void CodeRow(const uint8_t* row, int width, const CPaletteIndexMap& indexes, std::vector<uint8_t>* out) {
  out->clear();
  auto same = [row](int a, int b) { return std::memcmp(row + 3 * a, row + 3 * b, 3) == 0; };
  int x = 0;
  while (x < width) {
    if (x + 1 < width && same(x, x + 1)) {
      int count = 2;
      while (count < kMaxPacket && x + count < width && same(x, x + count)) ++count;
      out->push_back(static_cast<uint8_t>(kRunFlag + count));
      out->push_back(static_cast<uint8_t>(indexes.Find(row + 3 * x)));
      x += count;
      continue;
    }
    int count = 1;
    while (x + count < width && count < kMaxPacket && !same(x + count - 1, x + count)) ++count;
    out->push_back(static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i) out->push_back(static_cast<uint8_t>(indexes.Find(row + 3 * (x + i))));
    x += count;
  }
}

int EncodeCut(CStream& out, const CPicture* picture, ProgressOps* progress) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  PutLe16(out, static_cast<uint16_t>(width));
  PutLe16(out, static_cast<uint16_t>(height));
  PutLe16(out, 0);
  const CPaletteIndexMap indexes(picture);
  std::vector<uint8_t> packets;
  ReportRange(progress, 0, height);
  for (int y = 0; y < height; ++y) {
    if (!ReportStep(progress, y)) return 0;
    CodeRow(picture->GetRow(y), width, indexes, &packets);
    PutLe16(out, static_cast<uint16_t>(packets.size() + 1));
    PutBytes(out, packets.data(), packets.size());
    PutByte(out, 0);
  }
  return 1;
}

}  // namespace

std::string HaloPalettePath(const std::string& cutPath) {
  std::string path = cutPath;
  RemoveNameExtension(path);
  return path + ".pal";
}

int SortPaletteByBrightness(CPicture* picture) {
  const int count = picture->GetPalette() ? picture->GetPaletteCount() : 0;
  std::vector<uint8_t> entries(picture->GetPalette(), picture->GetPalette() + 3 * count);
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (Brightness(&entries[3 * j]) < Brightness(&entries[3 * i]))
        std::swap_ranges(&entries[3 * i], &entries[3 * i] + 3, &entries[3 * j]);
  for (int i = 0; i < count; ++i) picture->SetPaletteEntry(i, &entries[3 * i]);
  return count - 1;
}

int WriteHaloPalette(const std::string& cutPath, const CPicture* picture) {
  CStream out;
  if (!out.CreateMemory(2048)) return 0;
  PutBytes(out, kPaletteHeader, sizeof kPaletteHeader);
  const uint8_t* palette = picture->GetPalette();
  const int known = palette ? std::min<int>(kColours, picture->GetPaletteCount()) : 0;
  const uint8_t padding[4] = {};
  for (int i = 0; i < kColours; ++i) {
    PutBytes(out, padding, PaddingBefore(i));
    const uint8_t* bgr = i < known ? palette + 3 * i : padding;
    PutLe16(out, bgr[2]);
    PutLe16(out, bgr[1]);
    PutLe16(out, bgr[0]);
  }
  if (out.WriteFailed()) return 0;
  return platform::ReplaceFileContents(HaloPalettePath(cutPath),
                                       std::string_view(reinterpret_cast<const char*>(out.Buffer()), out.Position()))
             ? 1
             : 0;
}

int WriteCutFile(const char* path, CPicture* picture, ProgressOps* progress) {
  if (path == nullptr || picture == nullptr || !picture->HasPixels()) return 0;
  return ReadWithoutThrowing([&] {
    // A fresh reduction: a palette the picture already records may not cover its colours.
    picture->SetPaletteCount(0);
    if (!ReduceColors(picture, 0, 0, picture->GetWidth(), picture->GetHeight(), kColours, kMapDiffuseError, progress))
      return 0;
    SortPaletteByBrightness(picture);
    // The rows are coded before either file is touched; the palette goes first, so that when it cannot be
    // written the CUT file is left as it was.
    CStream rows;
    if (!rows.CreateMemory(1 << 20) || !EncodeCut(rows, picture, progress) || rows.WriteFailed()) return 0;
    if (!WriteHaloPalette(path, picture)) return 0;
    return platform::ReplaceFileContents(
               path, std::string_view(reinterpret_cast<const char*>(rows.Buffer()), rows.Position()))
               ? 1
               : 0;
  });
}
