#include "formats/pcx_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr int kPcxHeaderSize = 128;
constexpr int kPcxPaletteSize = 768;

struct PcxHeader {
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
};

// Reads the 128-byte header from the start of the file and checks it; the size words must hold the window's
// size, as this suite's writer stores them.
bool ReadPcxHeader(std::FILE* file, PcxHeader* header) {
  uint8_t bytes[kPcxHeaderSize] = {};
  if (!ReadExactly(file, bytes, sizeof bytes)) return false;
  if (bytes[0] != 10 || bytes[3] != 8) return false;
  int xmin = ReadLe16(bytes + 4), ymin = ReadLe16(bytes + 6);
  int xmax = ReadLe16(bytes + 8), ymax = ReadLe16(bytes + 10);
  header->width = ReadLe16(bytes + 12);
  header->height = ReadLe16(bytes + 14);
  header->bytesPerLine = ReadLe16(bytes + 66);
  return header->width == xmax - xmin + 1 && header->height == ymax - ymin + 1;
}

// Whether the data between the header and the palette can hold the rows the header claims (a run packet of
// two bytes gives at most 63 bytes of a line, and a single byte left over can be one plain byte), or, for a
// file cut short, the picture is no larger than a cut file may make (it opens with the rows it holds).
bool FileHoldsPcxRows(std::FILE* file, const PcxHeader& header) {
  const int64_t length = FileLength(file);
  const int64_t available = length - kPcxHeaderSize - kPcxPaletteSize;
  const int64_t rest = header.bytesPerLine % 63;
  const int64_t leastPerLine = 2 * (header.bytesPerLine / 63) + (rest == 0 ? 0 : rest == 1 ? 1 : 2);
  return available >= static_cast<int64_t>(header.height) * leastPerLine ||
         PictureFitsFile(length, header.width, header.height);
}

}  // namespace

int ReadPcxPalette(const char* path, uint8_t* palette) {
  FileHandle file = OpenReadFile(path);
  if (!file) return 0;
  int64_t length = FileLength(file.get());
  if (length < kPcxHeaderSize + kPcxPaletteSize) return 0;
  if (std::fseek(file.get(), -kPcxPaletteSize, SEEK_END) != 0) return 0;
  uint8_t rgb[kPcxPaletteSize];
  if (!ReadExactly(file.get(), rgb, sizeof rgb)) return 0;
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = rgb[3 * i + 2];
    palette[3 * i + 1] = rgb[3 * i + 1];
    palette[3 * i + 2] = rgb[3 * i];
  }
  return 1;
}

int GetPcxInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    FileHandle file = OpenReadFile(path);
    PcxHeader header;
    if (!file || !ReadPcxHeader(file.get(), &header) || !FileHoldsPcxRows(file.get(), header)) return 0;
    if (width) *width = header.width;
    if (height) *height = header.height;
    if (bits) *bits = 8;
    StoreFormatName(name, GetFormatName("PCX"));
    return 1;
  });
}

int LoadPcxFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    uint8_t palette[kPcxPaletteSize];
    if (picture == nullptr || !GetPcxInfo(path, nullptr, nullptr, nullptr, nullptr) ||
        !ReadPcxPalette(path, palette))
      return 0;
    FileHandle file = OpenReadFile(path);
    PcxHeader header;
    if (!file || !ReadPcxHeader(file.get(), &header)) return 0;
    if (!picture->Create(header.width, header.height)) return 0;
    picture->SetPaletteSize(256);
    for (int i = 0; i < 256; ++i) picture->SetPaletteEntry(i, palette + 3 * i);

    CBufferedInput input(file.get());
    ReportRange(progress, 0, header.height);
    const int width = header.width;
    const int bytesPerLine = header.bytesPerLine;
    int rowsStored = 0;
    uint8_t index = 0;
    for (int r = 0; r < header.height; ++r) {
      if (r % 10 == 0 && !ReportStep(progress, r)) return 0;
      uint8_t* row = picture->GetRow(r);
      int produced = 0;
      while (produced < bytesPerLine) {
        const int b = input.NextByte();
        if (b < 0) break;
        int count = 1;
        if ((b & 192) == 192) {
          count = b & 63;
          const int next = input.NextByte();
          if (next < 0) break;
          index = static_cast<uint8_t>(next);
        } else {
          index = static_cast<uint8_t>(b);
        }
        // Indices beyond the picture's width (the line's padding, or a run too long) are dropped.
        int stop = std::min(produced + count, std::min(width, bytesPerLine));
        const uint8_t* colour = palette + 3 * index;
        for (int x = produced; x < stop; ++x) std::memcpy(row + 3 * x, colour, 3);
        produced += count;
      }
      if (produced > 0) ++rowsStored;
    }
    return rowsStored > 0 ? 1 : 0;
  });
}
