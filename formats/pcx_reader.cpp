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

// Decodes one line of run-length data, handing each run to paint(first, count, index); answers whether the
// line got all its bytes before the data ended. A run may go past the line's end; its excess is dropped.
template <class Paint>
bool DecodePcxLine(CBufferedInput& input, int bytesPerLine, Paint&& paint) {
  int produced = 0;
  while (produced < bytesPerLine) {
    const int b = input.NextByte();
    if (b < 0) return false;
    int count = 1;
    int index = b;
    if ((b & 192) == 192) {
      count = b & 63;
      index = input.NextByte();
      if (index < 0) return false;
    }
    paint(produced, count, static_cast<uint8_t>(index));
    produced += count;
  }
  return true;
}

// Whether the reader opens the file, which stands behind its header: lines of at least one byte, a file long
// enough for its palette (the data then gives the first line something), and either a picture no larger than
// a cut file may make, or data that codes every pixel: lines as long as the picture is wide, all of them
// whole before the data ends.
bool AcceptPcxFile(std::FILE* file, const PcxHeader& header) {
  const int64_t length = FileLength(file);
  if (header.bytesPerLine < 1 || length < kPcxHeaderSize + kPcxPaletteSize) return false;
  if (PictureFitsFile(length - kPcxHeaderSize - kPcxPaletteSize, header.width, header.height)) return true;
  if (header.bytesPerLine < header.width) return false;
  CBufferedInput input(file);
  for (int r = 0; r < header.height; ++r)
    if (!DecodePcxLine(input, header.bytesPerLine, [](int, int, uint8_t) {})) return false;
  return true;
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
    if (!file || !ReadPcxHeader(file.get(), &header) || !AcceptPcxFile(file.get(), header)) return 0;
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
    // Indices beyond the picture's width (the line's padding, or a run too long) are dropped.
    const int stored = std::min(header.width, header.bytesPerLine);
    for (int r = 0; r < header.height; ++r) {
      if (r % 10 == 0 && !ReportStep(progress, r)) return 0;
      uint8_t* row = picture->GetRow(r);
      if (!DecodePcxLine(input, header.bytesPerLine, [&](int first, int count, uint8_t index) {
            const uint8_t* colour = palette + 3 * index;
            const int stop = std::min(first + count, stored);
            for (int x = first; x < stop; ++x) std::memcpy(row + 3 * x, colour, 3);
          }))
        break;
    }
    return 1;
  });
}
