/*
 * Turns a picture into the bytes of a TGA, PCX or 8-bit BMP file and commits them in one call. The
 * three writers share a path: validate, reduce colours where the output is palettised, build a
 * palette index map, then convert row after row and append it to the buffer. The reduction has to
 * come before the map is built and before the palette is read, since both use the palette it
 * leaves on the picture.
 */
#include "modules/portolan/writers/eight_bit_writers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/color_reduction.h"
#include "formats/pcx_coding.h"
#include "picture/palette_index_map.h"
#include "picture/picture.h"
#include "picture/progress_report.h"
#include "platform/atomic_file.h"

namespace {

// 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes: 14 + 40 + 1024 =
// 1078.
constexpr int kBmp8DataOffset = 1078;

// The writers test the path only here, after encoding, so a null or empty one fails the save when
// an 8-bit form has already reduced the picture.
bool Commit(const char* path, const std::vector<uint8_t>& bytes) {
  if (path == nullptr || *path == '\0') return false;
  return platform::ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                              bytes.size()));
}

void PutLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  PutLe16(out, static_cast<uint16_t>(value));
  PutLe16(out, static_cast<uint16_t>(value >> 16));
}

// Success is judged by the picture having a palette afterwards. The writers rely on that when they
// read GetPalette with no null check of their own.
bool ReduceTo256(CPicture* picture) {
  ReduceColors(picture, 0, 0, picture->GetWidth(), picture->GetHeight(), 256, kMapDiffuseError, nullptr);
  return picture->GetPalette() != nullptr;
}

void IndexRow(const CPicture* picture, const CPaletteIndexMap& map, int y, uint8_t* indexes) {
  const uint8_t* p = picture->GetRow(y);
  for (int x = 0; x < picture->GetWidth(); ++x, p += 3) indexes[x] = static_cast<uint8_t>(map.Find(p));
}

// Step before every tenth row, the result not looked at: a save runs to its end once started.
void StepEveryTenth(const ProgressOps* progress, int rowsDone) {
  if (rowsDone % 10 == 0) ReportStep(progress, rowsDone);
}

}  // namespace

// Splits the row into run packets (one pixel and a repeat count) and raw packets (pixels in full).
// One-byte pixels A A A B C C give 82 A, 00 B, 81 C. A packet covers 1 to 128 pixels, as its
// length less one sits in the low seven bits.
void EncodeTgaRow(const uint8_t* pixels, int width, int pixelBytes, std::vector<uint8_t>* out) {
  auto same = [&](int a, int b) { return std::memcmp(pixels + a * pixelBytes, pixels + b * pixelBytes, pixelBytes) == 0; };
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 128 && same(x, x + run)) ++run;
    if (run > 1) {
      out->push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out->insert(out->end(), pixels + x * pixelBytes, pixels + (x + 1) * pixelBytes);
      x += run;
      continue;
    }
    // A raw packet up to the next pair of equal pixels.
    int count = 1;
    while (x + count < width && count < 128 && !(x + count + 1 < width && same(x + count, x + count + 1))) ++count;
    // count - 1 is at most 127, so the top bit stays clear and marks the packet as raw.
    out->push_back(static_cast<uint8_t>(count - 1));
    out->insert(out->end(), pixels + x * pixelBytes, pixels + (x + count) * pixelBytes);
    x += count;
  }
}

int WriteTgaFile(const char* path, CPicture* picture, int depth, int orientation, int compress,
                 const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || (depth != 8 && depth != 24 && depth != 32)) return 0;
  if (depth == 8 && !ReduceTo256(picture)) return 0;
  const int width = picture->GetWidth(), height = picture->GetHeight();
  std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(compress ? 10 : 2), 0, 0, 0, 0, 0};
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint16_t>(width));
  PutLe16(out, static_cast<uint16_t>(height));
  out.push_back(static_cast<uint8_t>(depth));
  out.push_back(orientation ? 0x2F : 0x0F);
  std::unique_ptr<CPaletteIndexMap> map;
  if (depth == 8) {
    // The colour-map block: a zero byte, then 256 entries blue, green, red in their stored order.
    out.push_back(0);
    const size_t start = out.size();
    out.resize(start + 768, 0);
    std::memcpy(out.data() + start, picture->GetPalette(), 3 * std::min<int>(256, picture->GetPaletteCount()));
    map = std::make_unique<CPaletteIndexMap>(picture);
  }
  const int pixelBytes = depth / 8;
  std::vector<uint8_t> row(static_cast<size_t>(width) * pixelBytes);
  ReportRange(progress, 0, height);
  for (int n = 0; n < height; ++n) {
    StepEveryTenth(progress, n);
    // Bit 0x20 of the descriptor byte above tells readers which row order was chosen, so the two
    // must agree. With height 3 and orientation 0 the rows go out as 2, 1, 0.
    const int y = orientation ? n : height - 1 - n;
    if (depth == 8) {
      IndexRow(picture, *map, y, row.data());
    } else if (depth == 24) {
      std::memcpy(row.data(), picture->GetRow(y), row.size());
    } else {
      const uint8_t* p = picture->GetRow(y);
      const uint8_t* alpha = picture->HasAlpha() ? picture->GetAlphaRow(y) : nullptr;
      for (int x = 0; x < width; ++x, p += 3) {
        std::memcpy(&row[4 * x], p, 3);
        // A picture with no alpha plane is written fully opaque.
        row[4 * x + 3] = alpha ? alpha[x] : 255;
      }
    }
    if (compress)
      EncodeTgaRow(row.data(), width, pixelBytes, &out);
    else
      out.insert(out.end(), row.begin(), row.end());
  }
  return Commit(path, out) ? 1 : 0;
}

int WritePcxFile(const char* path, CPicture* picture, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || !ReduceTo256(picture)) return 0;
  const int width = picture->GetWidth(), height = picture->GetHeight();
  std::vector<uint8_t> out;
  AppendPcxHeader(width, height, &out);
  const CPaletteIndexMap map(picture);
  std::vector<uint8_t> indexes(width);
  ReportRange(progress, 0, height);
  for (int y = 0; y < height; ++y) {
    StepEveryTenth(progress, y);
    IndexRow(picture, map, y, indexes.data());
    EncodePcxRow(indexes.data(), width, &out);
  }
  AppendPcxPalette(picture, &out);
  return Commit(path, out) ? 1 : 0;
}

// Uses only pairs of count and index: 7 7 7 9 becomes 03 07 01 09, then 00 00 to end the line. A
// count stops at 255, the most a byte holds, and is at least 1, because a leading 0 marks an
// escape.
void EncodeRle8Row(const uint8_t* indexes, int width, std::vector<uint8_t>* out) {
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 255 && indexes[x + run] == indexes[x]) ++run;
    out->push_back(static_cast<uint8_t>(run));
    out->push_back(indexes[x]);
    x += run;
  }
  out->push_back(0);
  out->push_back(0);
}

int WriteBmp8File(const char* path, CPicture* picture, int compress, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || !ReduceTo256(picture)) return 0;
  const int width = picture->GetWidth(), height = picture->GetHeight();
  const uint32_t stride = ComputeDibStride(8, width);
  // Room for both headers, filled in last because the file and image sizes are known only once the
  // rows are coded.
  std::vector<uint8_t> out(54, 0);
  const uint8_t* palette = picture->GetPalette();
  const int count = std::min<int>(256, picture->GetPaletteCount());
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) out.push_back(i < count ? palette[3 * i + c] : 0);
    out.push_back(0);
  }
  ReportRange(progress, 0, height);
  ReportText(progress, compress ? "Saving 8 bits RLE BMP file..." : "Saving 8 bits BMP file...", "Brelix Portolan");
  const CPaletteIndexMap map(picture);
  // Stride wide, not width wide: IndexRow fills the first width bytes and the zeros after them
  // serve as row padding, 3 bytes for width 5 and stride 8. The RLE branch codes width bytes only.
  std::vector<uint8_t> indexes(stride, 0);
  for (int n = 0; n < height; ++n) {
    StepEveryTenth(progress, n);
    IndexRow(picture, map, height - 1 - n, indexes.data());
    if (compress)
      EncodeRle8Row(indexes.data(), width, &out);
    else
      out.insert(out.end(), indexes.begin(), indexes.end());
  }
  if (compress) {
    out.push_back(0);
    out.push_back(1);
  }
  const uint32_t imageSize = static_cast<uint32_t>(out.size() - kBmp8DataOffset);
  std::vector<uint8_t> headers = {'B', 'M'};
  PutLe32(headers, static_cast<uint32_t>(out.size()));
  PutLe32(headers, 0);
  PutLe32(headers, kBmp8DataOffset);
  PutLe32(headers, 40);
  PutLe32(headers, static_cast<uint32_t>(width));
  PutLe32(headers, static_cast<uint32_t>(height));
  PutLe16(headers, 1);
  PutLe16(headers, 8);
  PutLe32(headers, compress ? 1 : 0);
  PutLe32(headers, imageSize);
  // 38 bytes are set so far. The remaining fields stay 0, and 0 colours used means the full 256 at
  // 8 bits.
  headers.resize(54, 0);
  std::copy(headers.begin(), headers.end(), out.begin());
  return Commit(path, out) ? 1 : 0;
}
