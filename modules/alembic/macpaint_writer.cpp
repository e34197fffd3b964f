/*
 * Lays the picture on a white page, dithers the page to two colours, then packs each row to one
 * bit per pixel and run-length codes it behind a zero header. The encoder writes to a stream
 * supplied by SaveEncodedFile, and its 0 or 1 tells that function whether the output is whole.
 */
#include "modules/alembic/macpaint_writer.h"

#include <vector>

#include "engine/color_reduction.h"
#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/reader_support.h"
#include "modules/alembic/pack_bits.h"
#include "modules/alembic/stream_fields.h"
#include "picture/picture.h"
#include "picture/picture_painters.h"

namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kRowBytes = kMacPaintWidth / 8;
// Two entries of three equal bytes each, so the order of the colour channels makes no difference.
constexpr uint8_t kBlackAndWhite[6] = {0, 0, 0, 255, 255, 255};

int EncodeMacPaint(CStream& out, const CPicture* picture, ProgressOps* progress) {
  CPicture page;
  if (!page.Create(kMacPaintWidth, kMacPaintHeight)) return 0;
  const uint8_t white[3] = {255, 255, 255};
  FillPictureSolidRect(&page, 0, 0, kMacPaintWidth, kMacPaintHeight, white);
  CopyPictureBlock(&page, 0, 0, picture->GetWidth(), picture->GetHeight(), picture, 0, 0);
  ApplyPalette(&page, 0, 0, kMacPaintWidth, kMacPaintHeight, 2, kBlackAndWhite, kMapDiffuseError, progress);

  const std::vector<uint8_t> header(kHeaderSize, 0);
  PutBytes(out, header.data(), header.size());
  uint8_t bits[kRowBytes];
  std::vector<uint8_t> coded;
  ReportRange(progress, 0, kMacPaintHeight);
  for (int y = 0; y < kMacPaintHeight; ++y) {
    if (y % 10 == 0 && !ReportStep(progress, y)) return 0;
    const uint8_t* row = page.GetRow(y);
    for (size_t i = 0; i < kRowBytes; ++i) {
      uint8_t byte = 0;
      // The leftmost pixel goes to the highest bit and black sets it: black at pixels 0 and 7
      // alone gives 0x80 | 0x01 = 0x81. One channel is enough to test, since the page now holds
      // just black and white.
      for (int b = 0; b < 8; ++b, row += 3)
        if (row[2] == 0) byte |= static_cast<uint8_t>(0x80 >> b);
      bits[i] = byte;
    }
    // Each row is coded by itself, so no packet runs on into the next row.
    coded.clear();
    PackBits(bits, kRowBytes, &coded);
    PutBytes(out, coded.data(), coded.size());
  }
  return 1;
}

}  // namespace

int WriteMacPaintFile(const char* path, const CPicture* picture, ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  return ReadWithoutThrowing(
      [&] { return SaveEncodedFile(path, [&](CStream& out) { return EncodeMacPaint(out, picture, progress); }); });
}
