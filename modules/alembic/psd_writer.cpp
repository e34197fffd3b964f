/*
 * Writes a Photoshop file front to back: header, colour table, two empty sections, a compression
 * word, then the pixels one whole channel after another. EncodePsd decides between one indexed
 * channel and three RGB channels, BuildChannelRow extracts each row, and PackBits codes it when
 * asked. The coded lengths are known only afterwards, so their table is first written as zeros and
 * filled in at the end. WritePsdFile wraps this in SaveEncodedFile.
 */
#include "modules/alembic/psd_writer.h"

#include <algorithm>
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

constexpr uint16_t kIndexedMode = 2;
constexpr uint16_t kRgbMode = 3;
constexpr int kTableEntries = 256;

// Red, green and blue tables of 256 entries one after the other; entries past the palette stay 0.
std::vector<uint8_t> ColourTable(const CPicture* picture) {
  std::vector<uint8_t> table(3 * kTableEntries, 0);
  const uint8_t* palette = picture->GetPalette();
  // A palette longer than the table is cut at 256 entries, which keeps the writes below inside
  // their own thirds.
  const int known = std::min<int>(kTableEntries, picture->GetPaletteCount());
  for (int i = 0; i < known; ++i) {
    // The palette stores blue, green, red per entry, the table whole planes: entry 1 lands at
    // offsets 1, 257 and 513.
    table[i] = palette[3 * i + 2];
    table[kTableEntries + i] = palette[3 * i + 1];
    table[2 * kTableEntries + i] = palette[3 * i];
  }
  return table;
}

// Channel c of a picture row: the palette indexes (indexed), else red, green or blue.
void BuildChannelRow(const uint8_t* row, int width, int channel, const CPaletteIndexMap* indexes, uint8_t* out) {
  if (indexes) {
    // Rows hold three colour bytes per pixel even for a picture with a palette, so the index has
    // to be looked up from the colour.
    for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(indexes->Find(row + 3 * x));
    return;
  }
  // Channel 0 is red, the third byte of a pixel, so the offset runs 2, 1, 0.
  const uint8_t* in = row + (2 - channel);
  for (int x = 0; x < width; ++x, in += 3) out[x] = *in;
}

int EncodePsd(CStream& out, const CPicture* picture, bool compress, bool rgb, ProgressOps* progress) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  // Without a palette there is nothing to index, so such a picture is written as RGB even at 8
  // bits or less.
  const bool indexed = !rgb && picture->GetBitCount() <= 8 && picture->GetPalette() != nullptr;
  const int channels = indexed ? 1 : 3;

  PutText(out, "8BPS");
  PutBe16(out, 1);
  const uint8_t reserved[6] = {};
  PutBytes(out, reserved, sizeof reserved);
  PutBe16(out, static_cast<uint16_t>(channels));
  PutBe32(out, static_cast<uint32_t>(height));
  PutBe32(out, static_cast<uint32_t>(width));
  PutBe16(out, 8);
  PutBe16(out, indexed ? kIndexedMode : kRgbMode);
  if (indexed) {
    const std::vector<uint8_t> table = ColourTable(picture);
    WritePsdSection(out, table.data(), static_cast<uint32_t>(table.size()));
  } else {
    WritePsdSection(out, nullptr, 0);
  }
  WritePsdSection(out, nullptr, 0);  // image resources
  WritePsdSection(out, nullptr, 0);  // layer and mask information
  PutBe16(out, compress ? 1 : 0);

  // With PackBits the table of coded row lengths comes first; it is filled in once the rows are written.
  const long tableAt = out.Tell();
  // The length table has one entry per row of each channel: an RGB picture 21 high has 63 entries,
  // 126 bytes.
  const size_t rows = static_cast<size_t>(channels) * height;
  std::vector<uint16_t> lengths;
  if (compress) {
    lengths.reserve(rows);
    const std::vector<uint8_t> zeros(2 * rows, 0);
    PutBytes(out, zeros.data(), zeros.size());
  }
  std::optional<CPaletteIndexMap> indexes;
  // The map is built once for the picture and exists only for indexed output; BuildChannelRow
  // takes a null map as the sign for RGB.
  if (indexed) indexes.emplace(picture);
  std::vector<uint8_t> row(width), coded;
  ReportRange(progress, 0, static_cast<int>(rows));
  int counter = 0;
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < height; ++y, ++counter) {
      // The counter runs on across channels, so the progress does not start again for green and
      // blue.
      if (counter % 10 == 0 && !ReportStep(progress, counter)) return 0;
      BuildChannelRow(picture->GetRow(y), width, c, indexes ? &*indexes : nullptr, row.data());
      if (!compress) {
        PutBytes(out, row.data(), row.size());
        continue;
      }
      // PackBits appends, so the previous row must be dropped first or it would be written again.
      coded.clear();
      lengths.push_back(static_cast<uint16_t>(PackBits(row.data(), row.size(), &coded)));
      PutBytes(out, coded.data(), coded.size());
    }
  }
  if (compress) {
    const long end = out.Tell();
    // The lengths go back in the order the rows were written, filling exactly the zeros reserved
    // at tableAt; the stream then returns to its end.
    out.Seek(tableAt);
    for (uint16_t length : lengths) PutBe16(out, length);
    out.Seek(end);
  }
  return 1;
}

}  // namespace

// Null data is allowed with a length of 0, because PutBytes skips an empty write.
void WritePsdSection(CStream& out, const uint8_t* data, uint32_t length) {
  PutBe32(out, length);
  PutBytes(out, data, length);
}

int WritePsdFile(const char* path, const CPicture* picture, int compress, int rgb, ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  return ReadWithoutThrowing([&] {
    return SaveEncodedFile(path, [&](CStream& out) { return EncodePsd(out, picture, compress, rgb, progress); });
  });
}
