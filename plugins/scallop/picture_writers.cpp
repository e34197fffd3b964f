// The 24-bit BMP and TGA and the 8-bit PCX and BMP files of Save Picture. Each file is built in memory and
// replaces its target only once complete.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/pcx_coding.h"
#include "picture/bmp_writer.h"
#include "picture/byte_order.h"
#include "picture/picture.h"
#include "platform/atomic_file.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/scallop/scallop_filters.h"

namespace {

// The 14-byte file header, the 40-byte info header and 256 palette entries of 4 bytes: 14 + 40 +
// 1024.
constexpr uint32_t kBmp8DataOffset = 1078;

int Commit(const std::string& path, const std::vector<uint8_t>& bytes) {
  return platform::ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                              bytes.size()))
             ? 1
             : 0;
}

void Append16(std::vector<uint8_t>* out, uint16_t value) {
  uint8_t bytes[2];
  WriteLe16(bytes, value);
  out->insert(out->end(), bytes, bytes + 2);
}

void Append32(std::vector<uint8_t>* out, uint32_t value) {
  uint8_t bytes[4];
  WriteLe32(bytes, value);
  out->insert(out->end(), bytes, bytes + 4);
}

}  // namespace

// The picture is kept by pointer and read again for each row, so it must outlive the indexer.
CRowIndexer::CRowIndexer(const CPicture* picture, int missing)
    : picture_(picture), map_(picture), missing_(missing) {}

// Writes one byte per pixel of the picture's width, so the caller's buffer must hold at least that
// many; bytes beyond are left alone.
void CRowIndexer::Index(int y, uint8_t* indexes) const {
  const uint8_t* palette = picture_->GetPalette();
  const bool hasPalette = palette != nullptr && picture_->GetPaletteCount() > 0;
  const uint8_t* p = picture_->GetRow(y);
  for (int x = 0; x < picture_->GetWidth(); ++x, p += 3) {
    // A 0 from the map is ambiguous, so it is checked against the first entry: a pixel equal to
    // that entry keeps 0, another becomes the missing index. Without a palette each pixel gets the
    // missing index.
    int index = hasPalette ? map_.Find(p) : missing_;
    // The map answers 0 for a colour it lacks as well as for the first entry.
    if (index == 0 && hasPalette && std::memcmp(palette, p, 3) != 0) index = missing_;
    indexes[x] = static_cast<uint8_t>(index);
  }
}

int WriteBmp24(const std::string& path, const CPicture* picture) { return WriteBmpFile(path, picture, nullptr); }

int WriteTga24(const std::string& path, const CPicture* picture) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  // Byte 2 is the image type, uncompressed true colour. With the sizes, the depth and the
  // descriptor added below, the header comes to 18 bytes.
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Append16(&out, static_cast<uint16_t>(width));
  Append16(&out, static_cast<uint16_t>(height));
  out.push_back(24);
  // A descriptor of 0 puts the origin at the bottom left, which is why the loop below takes the
  // picture's last row first. Pixels are already in the blue, green, red order of the format, so
  // rows are copied whole.
  out.push_back(0);
  out.reserve(out.size() + 3 * static_cast<size_t>(width) * height);
  ForwardText("Saving uncompressed TGA  24 bits...");
  ForwardSetRange(0, height);
  for (int i = 0; i < height; ++i) {
    // Progress is reported every tenth row. A stop returns before Commit, so the target file isn't
    // touched.
    if (i % 10 == 0 && !ForwardStep(i)) return 0;
    const uint8_t* row = picture->GetRow(height - 1 - i);
    out.insert(out.end(), row, row + 3 * static_cast<size_t>(width));
  }
  return Commit(path, out);
}

int WritePcx8(const std::string& path, const CPicture* picture) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  std::vector<uint8_t> out;
  AppendPcxHeader(width, height, &out);
  ForwardText("Saving 8 bits PCX...");
  const CRowIndexer indexer(picture, 1);
  std::vector<uint8_t> indexes(width);
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    indexer.Index(y, indexes.data());
    EncodePcxRow(indexes.data(), width, &out);
  }
  // The 256-colour palette of a PCX file follows the pixel data, so it can't be appended earlier.
  AppendPcxPalette(picture, &out);
  return Commit(path, out);
}

int WriteBmp8(const std::string& path, const CPicture* picture) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8, and 3 such rows
  // make a file of 1078 + 24 = 1102 bytes.
  const uint32_t stride = ComputeDibStride(8, width);
  std::vector<uint8_t> out = {'B', 'M'};
  Append32(&out, kBmp8DataOffset + static_cast<uint32_t>(height) * stride);
  Append32(&out, 0);
  Append32(&out, kBmp8DataOffset);
  Append32(&out, 40);
  Append32(&out, static_cast<uint32_t>(width));
  Append32(&out, static_cast<uint32_t>(height));
  Append16(&out, 1);
  Append16(&out, 8);
  out.resize(out.size() + 24, 0);  // compression, image size, resolutions and colour counts
  const uint8_t* palette = picture->GetPalette();
  const int count = palette ? std::min<int>(256, picture->GetPaletteCount()) : 0;
  // All 256 entries are written, black past the picture's own count, because the data offset in
  // the header is fixed.
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) out.push_back(i < count ? palette[3 * i + c] : 0);
    out.push_back(0);
  }
  const CRowIndexer indexer(picture, 0);
  // Sized to the stride rather than the width. Index fills the first width bytes of it, so the
  // padding keeps its zeros in each row.
  std::vector<uint8_t> indexes(stride, 0);
  ForwardSetRange(0, height);
  for (int i = 0; i < height; ++i) {
    if (i % 10 == 0 && !ForwardStep(i)) return 0;
    // A positive height in the header means the rows are stored bottom up.
    indexer.Index(height - 1 - i, indexes.data());
    out.insert(out.end(), indexes.begin(), indexes.end());
  }
  return Commit(path, out);
}
