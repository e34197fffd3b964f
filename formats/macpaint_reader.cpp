#include "formats/macpaint_reader.h"

#include <algorithm>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr char kMacPaintName[] = "MAC - MacPaint File Format. Palette : Monochrome. Compression : Run Length Encoding";
constexpr int kWidth = 576;
constexpr int kHeight = 720;
constexpr int kRowBytes = kWidth / 8;
constexpr int kHeaderSize = 512;
constexpr int kZeroFrom = 308;
// The header and 720 rows in which every byte is coded as a literal of its own, the longest a PackBits
// coder writes: a detailed or dithered page codes longer than its 72 raw bytes a row.
constexpr int64_t kLongestFile = kHeaderSize + kHeight * 2 * kRowBytes;

}  // namespace

int ReadMacPaintFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                     char* name) {
  if (path == nullptr) return 0;
  const int64_t length = GetFileLength(path);
  if (length < kHeaderSize || length > kLongestFile) return 0;
  CByteReader in;
  uint8_t tail[kHeaderSize - kZeroFrom];
  if (!in.Open(path) || !in.SeekTo(kZeroFrom) || !in.Read(tail, sizeof tail)) return 0;
  if (std::any_of(tail, tail + sizeof tail, [](uint8_t b) { return b != 0; })) return 0;

  // The probe decodes every row as the load does, for a file cut short or damaged in its rows is refused.
  if (picture) {
    if (!picture->Create(kWidth, kHeight)) return 0;
    const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
    picture->SetPaletteSize(2);
    picture->SetPaletteEntry(0, black);
    picture->SetPaletteEntry(1, white);
  }
  ReportRange(progress, 0, kHeight);
  uint8_t packed[kRowBytes];
  for (int y = 0; y < kHeight; ++y) {
    if (in.AtEnd()) return 0;
    if (y % 10 == 0 && !ReportStep(progress, y)) return 0;
    if (!UnpackBits(in, packed, kRowBytes)) return 0;
    if (picture == nullptr) continue;
    uint8_t* out = picture->GetRow(y);
    for (int x = 0; x < kWidth; ++x, out += 3) {
      const uint8_t level = (packed[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
      out[0] = out[1] = out[2] = level;
    }
  }
  if (width) *width = kWidth;
  if (height) *height = kHeight;
  if (bits) *bits = 1;
  StoreFormatName(name, kMacPaintName);
  if (picture) picture->SetFormatName(kMacPaintName);
  return 1;
}

int LoadMacPaintFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (picture == nullptr) return 0;
    return ReadMacPaintFile(path, picture, progress, nullptr, nullptr, nullptr, nullptr);
  });
}

int GetMacPaintInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] { return ReadMacPaintFile(path, nullptr, nullptr, width, height, bits, name); });
}
