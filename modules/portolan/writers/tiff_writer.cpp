/*
 * Writes a picture as a single-image TIFF in either byte order, with bilevel, RGB, palette or RGB
 * and alpha samples. Rows are first coded into one data buffer cut into strips; the directory
 * entries are then built from the strip sizes and sorted; last, file offsets are worked out and
 * header, directory, long values and data are appended in that order. CTiffBytes carries the
 * chosen byte order through all of this, so entry values are already in file order when their
 * lengths decide the layout.
 */
#include "modules/portolan/writers/tiff_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "modules/alembic/pack_bits.h"
#include "modules/portolan/writers/fax_coding.h"
#include "picture/palette_index_map.h"
#include "picture/picture.h"
#include "picture/progress_report.h"
#include "platform/atomic_file.h"

namespace {

enum TiffType : uint16_t { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };
constexpr uint32_t kDisplayDpi = 96;

// One directory entry. `count` is in values, not bytes: the three bit depths of an RGB picture
// have count 3 and 6 value bytes.
struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  std::vector<uint8_t> value;  // the value's bytes in file order
};

class CTiffBytes {
 public:
  explicit CTiffBytes(bool intel) : intel_(intel) {}
  void Put16(std::vector<uint8_t>& out, uint16_t v) const {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    if (intel_) out.insert(out.end(), {b[0], b[1]});
    else out.insert(out.end(), {b[1], b[0]});
  }
  void Put32(std::vector<uint8_t>& out, uint32_t v) const {
    if (intel_) {
      Put16(out, static_cast<uint16_t>(v));
      Put16(out, static_cast<uint16_t>(v >> 16));
    } else {
      Put16(out, static_cast<uint16_t>(v >> 16));
      Put16(out, static_cast<uint16_t>(v));
    }
  }
  Entry Shorts(uint16_t tag, const std::vector<uint16_t>& values) const {
    Entry e{tag, kShort, static_cast<uint32_t>(values.size()), {}};
    for (uint16_t v : values) Put16(e.value, v);
    return e;
  }
  Entry Longs(uint16_t tag, const std::vector<uint32_t>& values) const {
    Entry e{tag, kLong, static_cast<uint32_t>(values.size()), {}};
    for (uint32_t v : values) Put32(e.value, v);
    return e;
  }
  Entry Rational(uint16_t tag, uint32_t numerator) const {
    Entry e{tag, kRational, 1, {}};
    Put32(e.value, numerator);
    Put32(e.value, 1);
    return e;
  }

 private:
  bool intel_;
};

// Called once for each row, so a packed run does not cross into the next row, as TIFF requires of
// PackBits.
void PackRow(const uint8_t* row, size_t length, bool compress, std::vector<uint8_t>* out) {
  if (compress)
    PackBits(row, length, out);
  else
    out->insert(out->end(), row, row + length);
}

}  // namespace

int WriteTiffFile(const char* path, const CPicture* picture, const ProgressOps* progress, int bIntel,
                  int bCompress, uint16_t nStrip, uint16_t colorMode) {
  if (path == nullptr || picture == nullptr || !picture->HasPixels()) return 0;
  const bool hasPalette = picture->GetPalette() != nullptr && picture->GetPaletteCount() > 0;
  int mode = colorMode;
  if (mode == kTiffBest) mode = picture->HasAlpha() ? kTiffRgbAlpha : hasPalette ? kTiffPalette : kTiffRgb;
  // A palette or alpha mode the picture cannot supply falls back to RGB; a mode still unknown
  // after that answers 0.
  if (mode == kTiffPalette && !hasPalette) mode = kTiffRgb;
  if (mode == kTiffRgbAlpha && !picture->HasAlpha()) mode = kTiffRgb;
  if (mode != kTiffBilevel && mode != kTiffRgb && mode != kTiffPalette && mode != kTiffRgbAlpha) return 0;
  const bool bilevel = mode == kTiffBilevel;

  const int width = picture->GetWidth(), height = picture->GetHeight();
  const int samples = mode == kTiffPalette || bilevel ? 1 : mode == kTiffRgb ? 3 : 4;
  const int requested = std::clamp<int>(nStrip, 1, height);
  // Rounded up, so there can be fewer strips than requested but not more: height 10 with 4
  // requested gives strips of 3, 3, 3 and 1 rows, with 6 requested gives five strips of 2.
  const int rowsPerStrip = (height + requested - 1) / requested;
  const CTiffBytes order(bIntel != 0);

  // The strips first, in memory: their sizes decide the directory.
  std::vector<uint8_t> data;
  std::vector<uint32_t> stripStarts, stripCounts;
  std::vector<uint8_t> row(static_cast<size_t>(width) * samples);
  CFaxBitWriter fax(&data);
  std::unique_ptr<CPaletteIndexMap> map;
  if (mode == kTiffPalette) map = std::make_unique<CPaletteIndexMap>(picture);
  ReportRange(progress, 0, height);
  for (int y = 0; y < height; ++y) {
    if (y % rowsPerStrip == 0) {
      if (data.size() & 1) data.push_back(0);  // strips start on even offsets
      stripStarts.push_back(static_cast<uint32_t>(data.size()));
    }
    if (y % 10 == 0) ReportStep(progress, y);
    const uint8_t* p = picture->GetRow(y);
    const uint8_t* alpha = mode == kTiffRgbAlpha ? picture->GetAlphaRow(y) : nullptr;
    uint8_t* q = row.data();
    for (int x = 0; x < width; ++x, p += 3) {
      if (bilevel) {
        *q++ = p[2] < 129 ? 1 : 0;
        continue;
      }
      if (mode == kTiffPalette) {
        *q++ = static_cast<uint8_t>(map->Find(p));
        continue;
      }
      *q++ = p[2];
      *q++ = p[1];
      *q++ = p[0];
      if (alpha) *q++ = alpha[x];
    }
    if (bilevel)
      fax.Row(row.data(), width);
    else
      PackRow(row.data(), row.size(), bCompress != 0, &data);
    if ((y + 1) % rowsPerStrip == 0 || y + 1 == height) {
      // The flush has to precede the count, since it moves the last bits of a fax strip into data.
      // The pad byte for an even start comes later and is not counted: a first strip of 7 bytes
      // has count 7 and the next starts at 8.
      fax.Flush();
      stripCounts.push_back(static_cast<uint32_t>(data.size()) - stripStarts.back());
    }
  }

  std::vector<Entry> entries;
  entries.push_back(order.Longs(256, {static_cast<uint32_t>(width)}));
  entries.push_back(order.Longs(257, {static_cast<uint32_t>(height)}));
  entries.push_back(order.Shorts(258, std::vector<uint16_t>(samples, bilevel ? 1 : 8)));
  // Bilevel rows are fax coded whatever bCompress says; 32773 is PackBits and 1 is no compression.
  entries.push_back(order.Shorts(259, {static_cast<uint16_t>(bilevel ? 3 : bCompress ? 32773 : 1)}));
  entries.push_back(order.Shorts(262, {static_cast<uint16_t>(bilevel ? 0 : mode == kTiffPalette ? 3 : 2)}));
  entries.push_back(order.Longs(273, stripStarts));  // relative to the data; moved below
  entries.push_back(order.Shorts(274, {1}));
  entries.push_back(order.Shorts(277, {static_cast<uint16_t>(samples)}));
  entries.push_back(order.Longs(278, {static_cast<uint32_t>(rowsPerStrip)}));
  entries.push_back(order.Longs(279, stripCounts));
  entries.push_back(order.Rational(282, kDisplayDpi));
  entries.push_back(order.Rational(283, kDisplayDpi));
  entries.push_back(order.Shorts(296, {1}));
  const std::string& creator = picture->GetCreatorText();
  if (!creator.empty()) {
    Entry software{305, kAscii, static_cast<uint32_t>(creator.size() + 1), {}};
    software.value.assign(creator.begin(), creator.end());
    software.value.push_back(0);
    entries.push_back(software);
  }
  if (mode == kTiffPalette) {
    // Each byte times 257, so that readers scaling 16-bit values back by 257 get the byte again.
    std::vector<uint16_t> colors(768, 0);
    const uint8_t* palette = picture->GetPalette();
    // TIFF wants all reds, then all greens, then all blues, while the palette holds blue, green,
    // red triples, hence 2 - c. For entry 5, red moves from palette[17] to colors[5] and blue from
    // palette[15] to colors[517].
    for (int i = 0; i < std::min<int>(256, picture->GetPaletteCount()); ++i)
      for (int c = 0; c < 3; ++c) colors[c * 256 + i] = static_cast<uint16_t>(palette[3 * i + 2 - c] * 257);
    entries.push_back(order.Shorts(320, colors));
  }
  if (mode == kTiffRgbAlpha) entries.push_back(order.Shorts(338, {2}));
  // TIFF requires ascending tags. valueOffsets below is matched to entries by position, so any
  // reordering must happen before it is filled.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

  // Header, directory, then the values too long for their entries (each on an even offset), then the data.
  const size_t directorySize = 2 + 12 * entries.size() + 4;
  size_t outside = 8 + directorySize;
  std::vector<uint32_t> valueOffsets(entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].value.size() <= 4) continue;
    valueOffsets[i] = static_cast<uint32_t>(outside);
    // Rounding up to even (7 becomes 8) also keeps dataStart even, so strips on even offsets
    // within data are on even offsets in the file.
    outside += (entries[i].value.size() + 1) & ~size_t{1};
  }
  const uint32_t dataStart = static_cast<uint32_t>(outside);
  for (Entry& e : entries)
    if (e.tag == 273) {
      // The value is rebuilt with the same number of longs, so its length and the offsets already
      // assigned stay valid. With a single strip it is 4 bytes and sits in the entry itself.
      e.value.clear();
      for (uint32_t start : stripStarts) order.Put32(e.value, dataStart + start);
    }

  std::vector<uint8_t> out;
  out.reserve(dataStart + data.size());
  if (bIntel) out.insert(out.end(), {'I', 'I'});
  else out.insert(out.end(), {'M', 'M'});
  order.Put16(out, 42);
  order.Put32(out, 8);
  order.Put16(out, static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    order.Put16(out, e.tag);
    order.Put16(out, e.type);
    order.Put32(out, e.count);
    if (e.value.size() <= 4) {
      // Short values sit at the front of the 4-byte field in either byte order: a single short 1
      // becomes 01 00 00 00 for Intel and 00 01 00 00 otherwise.
      out.insert(out.end(), e.value.begin(), e.value.end());
      out.resize(out.size() + 4 - e.value.size(), 0);
    } else {
      order.Put32(out, valueOffsets[i]);
    }
  }
  order.Put32(out, 0);
  // Must follow the same order, size test and even padding as the loop that filled valueOffsets,
  // or the offsets point at the wrong bytes.
  for (const Entry& e : entries) {
    if (e.value.size() <= 4) continue;
    out.insert(out.end(), e.value.begin(), e.value.end());
    if (out.size() & 1) out.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return platform::ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()))
             ? 1
             : 0;
}
