#include "formats/cut_reader.h"

#include <cstring>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "picture/progress.h"

namespace {

constexpr char kCutName[] = "CUT - Dr. Halo CUT";
constexpr uint32_t kMaxCutSide = 30000;
constexpr int kPaletteHeaderSize = 40;
constexpr int kPaletteEntries = 256;

// The palette file header this suite's CUT saver writes: "AH", version 227, size 0, type 10 (palette),
// subtype 0, board and mode 0, maximum index and levels 255, and an empty 20-byte identifier.
const uint8_t kPaletteHeader[kPaletteHeaderSize] = {
    'A', 'H', 227, 0, 0, 0,          // identifier, version, size
    10,  0,   0,   0, 0, 0,          // type, subtype, board, mode
    255, 0,   255, 0, 255, 0, 255, 0  // maximum index, red, green and blue; the identifier's 20 bytes are 0
};

// Padding bytes before an entry: entries never straddle the file's 512-byte pages.
int PaddingBefore(int entry) {
  if (entry == 78) return 4;
  return entry == 163 || entry == 248 ? 2 : 0;
}

}  // namespace

void ReadHaloPalette(const std::string& cutPath, CPicture* picture) {
  uint8_t palette[3 * kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) std::memset(palette + 3 * i, i, 3);

  std::string palettePath = cutPath;
  RemoveNameExtension(palettePath);
  palettePath += ".pal";
  CByteReader in;
  uint8_t header[kPaletteHeaderSize];
  if (in.Open(palettePath.c_str()) && in.Read(header, sizeof header) &&
      std::memcmp(header, kPaletteHeader, sizeof header) == 0) {
    // Entries are taken only when all of them are in the file.
    uint8_t levels[3 * kPaletteEntries];
    bool whole = true;
    for (int i = 0; i < kPaletteEntries && whole; ++i) {
      uint8_t entry[6] = {};
      whole = in.Skip(PaddingBefore(i)) && in.Read(entry, sizeof entry);
      levels[3 * i] = entry[4];
      levels[3 * i + 1] = entry[2];
      levels[3 * i + 2] = entry[0];
    }
    if (whole) std::memcpy(palette, levels, sizeof palette);
  }
  picture->SetPaletteSize(kPaletteEntries);
  for (int i = 0; i < kPaletteEntries; ++i) picture->SetPaletteEntry(i, palette + 3 * i);
}

namespace {

int ReadCutFileBody(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                    char* name) {
  CByteReader in;
  uint8_t header[6];
  if (!in.Open(path) || !in.Read(header, sizeof header)) return 0;
  const uint32_t w = ReadLe16(header), h = ReadLe16(header + 2);
  if (w < 1 || w > kMaxCutSide || h < 1 || h > kMaxCutSide) return 0;
  const int cols = static_cast<int>(w), rows = static_cast<int>(h);
  // A row takes at least its count, one two-byte packet for every 127 pixels and its end byte.
  if (static_cast<uint64_t>(rows) * (2 + 2 * ((w + 126) / 127) + 1) > in.Remaining()) return 0;
  if (picture) {
    if (!picture->Create(cols, rows)) return 0;
    ReadHaloPalette(path, picture);
  }
  if (progress == nullptr) progress = const_cast<ProgressOps*>(&SilentProgressOps);
  const uint8_t* palette = picture ? picture->GetPalette() : nullptr;
  ReportRange(progress, 0, rows);
  for (int y = 0; y < rows; ++y) {
    if (in.AtEnd()) return 0;
    if (y % 10 == 0 && !ReportStep(progress, y)) return 0;
    uint32_t count = 0;
    if (!in.Le16(&count)) return 0;
    uint8_t* out = picture ? picture->GetRow(y) : nullptr;
    uint32_t used = 0;
    int x = 0;
    while (x < cols) {
      const int packet = in.Byte();
      if (packet <= 0) return 0;  // the row ends early, or the file does
      ++used;
      const int run = packet & 127;
      if (run == 0 || x + run > cols) return 0;
      if (packet & 128) {
        const int index = in.Byte();
        if (index < 0) return 0;
        ++used;
        if (out)
          for (int i = 0; i < run; ++i) std::memcpy(out + 3 * (x + i), palette + 3 * index, 3);
      } else {
        for (int i = 0; i < run; ++i) {
          const int index = in.Byte();
          if (index < 0) return 0;
          if (out) std::memcpy(out + 3 * (x + i), palette + 3 * index, 3);
        }
        used += static_cast<uint32_t>(run);
      }
      x += run;
    }
    if (in.Byte() != 0 || ++used != count) return 0;
  }
  if (width) *width = cols;
  if (height) *height = rows;
  if (bits) *bits = 8;
  StoreFormatName(name, kCutName);
  if (picture) picture->SetFormatName(kCutName);
  return 1;
}

}  // namespace

int ReadCutFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                char* name) {
  return ReadWithoutThrowing([&] { return ReadCutFileBody(path, picture, progress, width, height, bits, name); });
}

int LoadCutFile(const char* path, CPicture* picture, ProgressOps* progress) {
  if (picture == nullptr) return 0;
  return ReadCutFile(path, picture, progress, nullptr, nullptr, nullptr, nullptr);
}

int GetCutInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadCutFile(path, nullptr, const_cast<ProgressOps*>(&SilentProgressOps), width, height, bits, name);
}
