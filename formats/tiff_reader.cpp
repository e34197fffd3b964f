/*
 * Decodes RGB and palette TIFF pictures, raw or PackBits, into a CPicture, and answers probes
 * about a file without touching its pixels. Read checks the header, gathers the tags of the first
 * directory and works out the alpha state. PlanPixels judges the layout from those tags and the
 * file length, and LoadPixels follows its plan strip by strip and row by row. The load and the
 * probes share that judgement, which needs a successful Read first.
 */
#include "formats/tiff_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/byte_ranges.h"
#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

enum FieldType { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSByte = 6, kUndefined = 7,
                 kSShort = 8, kSLong = 9, kFloat = 11, kDouble = 12 };

constexpr uint32_t kCompressionNone = 1;
constexpr uint32_t kCompressionPackBits = 32773;
constexpr uint32_t kPhotometricRgb = 2;
constexpr uint32_t kPhotometricPalette = 3;
constexpr uint32_t kPlanarSeparate = 2;
constexpr uint32_t kFillOrderLeastFirst = 2;

// A float or double read from a directory entry, truncated toward zero into the integer range.
uint32_t TruncateToValue(double value) {
  // Written as a negated test so that NaN gives 0 too. Both limits are checked before the cast
  // because converting a double outside the target's range is undefined. 300.9 gives 300, and 5e9
  // gives UINT32_MAX.
  if (!(value > 0)) return 0;
  return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Null makes Read refuse the file. The CCITT and LZW texts serve the probe alone: PlanPixels
// answers kOtherLayout for them, so such a file is described but not loaded.
const char* CompressionText(uint32_t compression) {
  switch (compression) {
    case 1: return "Compression : None.";
    case 2: return "Compression : CCITT.";
    case 3: return "Compression : CCITT Fax Group 3.";
    case 5: return "Compression : LZW.";
    case kCompressionPackBits: return "Compression : Pack Bits (RLE).";
    default: return nullptr;
  }
}

// The samples that carry colour. Read takes this as the sample count when the file gives none, and
// samples from this index on are treated as extra ones.
int BaseSampleCount(uint32_t photometric) {
  switch (photometric) {
    case 2: return 3;   // RGB
    case 5: return 4;   // separated (CMYK)
    case 6: return 3;   // YCbCr
    case 8: return 3;   // CIE L*a*b*
    default: return 1;  // grey, palette, transparency mask and the rest
  }
}

}  // namespace

// Both getters depend on intel_, which Read sets from the first two header bytes before it fetches
// any number.
uint16_t TiffReader::Get16(const uint8_t* p) const { return intel_ ? ReadLe16(p) : ReadBe16(p); }
uint32_t TiffReader::Get32(const uint8_t* p) const { return intel_ ? ReadLe32(p) : ReadBe32(p); }

bool TiffReader::ReadAt(uint64_t offset, void* destination, uint64_t count) {
  // The count is compared with what remains after the offset, since offset + count could wrap. The
  // first test keeps that subtraction from going below zero.
  if (offset > static_cast<uint64_t>(fileLength_) || count > static_cast<uint64_t>(fileLength_) - offset)
    return false;
  // Strips that follow each other are read on without a seek, which would drop the file's buffer.
  if (static_cast<int64_t>(offset) != position_ && std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
    position_ = -1;
    return false;
  }
  const bool read = ReadExactly(file_.get(), destination, static_cast<size_t>(count));
  // After a failed read the file's position is unknown. No accepted offset equals -1, so the next
  // call has to seek.
  position_ = read ? static_cast<int64_t>(offset + count) : -1;
  return read;
}

// Stores one 12-byte entry: tag at 0, type at 2, count at 4, and at 8 the value itself or its file
// offset. False means that data could not be read and ends the whole directory, while an unknown
// tag is passed over with true.
bool TiffReader::ReadIfdEntry(const uint8_t* entry) {
  const uint16_t tag = Get16(entry);
  const uint16_t type = Get16(entry + 2);
  const uint32_t count = Get32(entry + 4);
  const uint8_t* field = entry + 8;

  // The entry's single value as its type gives it; other types leave `value` as it was.
  auto readValue = [&](Tag& target) -> bool {
    target.present = true;
    switch (type) {
      case kByte: case kSByte: case kUndefined: target.value = field[0]; break;
      // A short value fills the first two bytes of the field in either byte order. Read as four
      // bytes, a big-endian 1 would come out as 65536. Signed types are not sign-extended: a short
      // of -1 becomes 65535.
      case kShort: case kSShort: target.value = Get16(field); break;
      case kLong: case kSLong: target.value = Get32(field); break;
      case kFloat: {
        // The bits are put together in the file's byte order first, then copied into the float,
        // which avoids an aliasing cast.
        uint32_t bits = Get32(field);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        target.value = TruncateToValue(f);
        break;
      }
      case kDouble: {
        // Eight bytes do not fit the field, so it holds their offset. The file's byte order also
        // decides which four-byte half is the high one.
        uint8_t bytes[8];
        if (!ReadAt(Get32(field), bytes, 8)) return false;
        uint64_t bits = intel_ ? (uint64_t(ReadLe32(bytes + 4)) << 32 | ReadLe32(bytes))
                               : (uint64_t(ReadBe32(bytes)) << 32 | ReadBe32(bytes + 4));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        target.value = TruncateToValue(d);
        break;
      }
      default: break;
    }
    return true;
  };
  // SHORT or LONG values, in the field when they fit in its four bytes, else at the offset.
  auto readArray = [&](ArrayTag& target) -> bool {
    target.present = true;
    target.values.clear();
    const uint64_t size = type == kShort ? 2 : 4;
    const uint64_t total = size * count;  // 64 bits: cannot overflow
    // A count of 0 also lands here and yields one value from the field.
    if (total <= 4) {
      Tag single;
      if (!readValue(single)) return false;
      target.values.push_back(single.value);
      // Two shorts take 2 × 2 = 4 bytes and so share the field, the second at its third byte.
      if (type == kShort && count == 2) target.values.push_back(Get16(field + 2));
      return true;
    }
    // An array of another type leaves the tag present but without values, so users of an array
    // must look at its size and not just at `present`.
    if (type != kShort && type != kLong) return true;
    // Checked before the allocation: a count of 4294967295 longs would otherwise ask for about 16
    // GB.
    if (total > static_cast<uint64_t>(fileLength_)) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(total));
    if (!ReadAt(Get32(field), bytes.data(), total)) return false;
    target.values.resize(count);
    for (uint32_t i = 0; i < count; ++i)
      target.values[i] = size == 2 ? Get16(bytes.data() + 2 * i) : Get32(bytes.data() + 4 * i);
    return true;
  };
  auto readText = [&](std::string& target) -> bool {
    if (count <= 4) {
      target.assign(reinterpret_cast<const char*>(field), count);
    } else {
      if (count > fileLength_) return false;
      target.resize(count);
      if (!ReadAt(Get32(field), target.data(), count)) return false;
    }
    // Cuts the text at its first zero byte. The string keeps a terminator of its own, so strlen
    // stops even when the file's text has none.
    target.resize(std::strlen(target.c_str()));
    return true;
  };
  // Keeps numerator and denominator as they stand in the file, without dividing, so `target` needs
  // room for two values.
  auto readRational = [&](uint32_t* target) -> bool {
    uint8_t bytes[8];
    if (!ReadAt(Get32(field), bytes, 8)) return false;
    target[0] = Get32(bytes);
    target[1] = Get32(bytes + 4);
    return true;
  };

  Tags& t = tags_;
  switch (tag) {
    case 254: return readValue(t.newSubfileType);
    case 255: return readValue(t.subfileType);
    case 256: return readValue(t.width);
    case 257: return readValue(t.length);
    case 258: return readArray(t.bitsPerSample);
    case 259: return readValue(t.compression);
    case 262: return readValue(t.photometric);
    case 263: return readValue(t.threshholding);
    case 264: return readValue(t.cellWidth);
    case 265: return readValue(t.cellLength);
    case 266: return readValue(t.fillOrder);
    case 270: return readText(t.imageDescription);
    case 271: return readText(t.make);
    case 272: return readText(t.model);
    case 273: return readArray(t.stripOffsets);
    case 274: return readValue(t.orientation);
    case 277: return readValue(t.samplesPerPixel);
    case 278: return readValue(t.rowsPerStrip);
    case 279: return readArray(t.stripByteCounts);
    case 282: return readRational(t.xResolution);
    case 283: return readRational(t.yResolution);
    case 284: return readValue(t.planarConfiguration);
    case 288: return readValue(t.freeOffsets);
    case 289: return readValue(t.freeByteCounts);
    case 290: return readValue(t.grayResponseUnit);
    case 296: return readValue(t.resolutionUnit);
    case 305: return readText(t.software);
    case 306: return readText(t.dateTime);
    case 315: return readText(t.artist);
    case 316: return readText(t.hostComputer);
    case 320: return readArray(t.colorMap);
    case 338: return readArray(t.extraSamples);
    case 33432: return readText(t.copyright);
    default: return true;
  }
}

// Reads one directory: a two-byte entry count, then 12 bytes for each entry. The link to a further
// directory is not followed, so later pictures in the file are ignored. The entries are copied to
// memory before they are parsed because ReadIfdEntry moves the file's position when it fetches
// values stored elsewhere.
int TiffReader::ReadIfd(uint64_t offset) {
  FreeTags();
  // A directory without a Compression tag holds uncompressed data.
  tags_.compression.value = kCompressionNone;
  uint8_t countBytes[2];
  if (!ReadAt(offset, countBytes, 2)) return 0;
  const uint16_t count = Get16(countBytes);
  std::vector<uint8_t> entries(static_cast<size_t>(count) * 12);
  if (!ReadAt(offset + 2, entries.data(), entries.size())) return 0;
  for (uint16_t i = 0; i < count; ++i)
    if (!ReadIfdEntry(entries.data() + 12 * static_cast<size_t>(i))) return 0;
  return 1;
}

// Gives the next row of a strip and moves `strip` past the bytes used, so that calls in sequence
// walk the strip. When the strip runs out, the rest of `row` is left as it was and the answer is
// still 1; 0 means a compression that is not handled.
int TiffReader::ReadRow(const uint8_t*& strip, const uint8_t* stripEnd, uint8_t* row, size_t rowBytes) const {
  if (tags_.compression.value == kCompressionNone) {
    size_t n = std::min(rowBytes, static_cast<size_t>(stripEnd - strip));
    if (n > 0) std::memcpy(row, strip, n);
    strip += n;
    return 1;
  }
  if (tags_.compression.value != kCompressionPackBits) return 0;
  // Bytes a run produces beyond the row are dropped; the next row starts with the next control byte.
  size_t produced = 0;
  while (produced < rowBytes && strip < stripEnd) {
    // The control byte is signed. 0x02 is 2 and copies the next 3 bytes; 0xFE is -2 and repeats
    // the next byte 1 + 2 = 3 times; 0x80 is -128 and does nothing.
    int n = static_cast<int8_t>(*strip++);
    if (n >= 0) {
      size_t literal = std::min<size_t>(static_cast<size_t>(n) + 1, static_cast<size_t>(stripEnd - strip));
      // Only `kept` bytes enter the row, but `strip` and `produced` advance by the full literal.
      // `produced` may then pass rowBytes, which ends the loop before rowBytes - produced could
      // wrap.
      size_t kept = std::min(literal, rowBytes - produced);
      std::memcpy(row + produced, strip, kept);
      strip += literal;
      produced += literal;
    } else if (n != -128) {
      if (strip == stripEnd) break;
      uint8_t value = *strip++;
      size_t repeat = static_cast<size_t>(1 - n);
      std::memset(row + produced, value, std::min(repeat, rowBytes - produced));
      produced += repeat;
    }
  }
  return 1;
}

// The depth a probe reports. Grey and RGB files count as 24 bits whatever their sample size, while
// palette files give the index size. For the other colour models the answer is false and *bits is
// left alone.
bool TiffReader::ReportedBits(int* bits) const {
  if (alpha_) {
    *bits = 32;
    return true;
  }
  switch (tags_.photometric.value) {
    case 0: case 1: case 2: case 4:
      *bits = 24;
      return true;
    case 3:
      *bits = tags_.bitsPerSample.values.empty() ? 8 : static_cast<int>(tags_.bitsPerSample.values[0]);
      return true;
    default:
      return false;
  }
}

int TiffReader::Read(const char* path, CPicture* picture, ProgressOps* progress) {
  file_ = OpenReadFile(path);
  if (!file_) return 0;
  // Has to precede the first ReadAt, which checks its range against this length.
  fileLength_ = FileLength(file_.get());
  uint8_t header[8];
  if (fileLength_ < 8 || !ReadAt(0, header, 8)) return 0;
  if (header[0] == 'I' && header[1] == 'I') {
    intel_ = true;
  } else if (header[0] == 'M' && header[1] == 'M') {
    intel_ = false;
  } else {
    return 0;
  }
  // Read in the order the mark names, so a mark that contradicts the data fails: bytes 2A 00 after
  // "MM" give 10752.
  if (Get16(header + 2) != 42) return 0;
  if (!ReadIfd(Get32(header + 4))) return 0;

  const char* compression = CompressionText(tags_.compression.value);
  if (compression == nullptr) return 0;
  description_ = std::string("TIFF - Tagged Image File Format. ") +
                 (intel_ ? "Intel Byte Order (PC). " : "Motorola Byte Order (Apple). ") + compression;

  baseSamples_ = BaseSampleCount(tags_.photometric.value);
  if (!tags_.samplesPerPixel.present) tags_.samplesPerPixel = {true, static_cast<uint32_t>(baseSamples_)};
  const uint32_t samples = tags_.samplesPerPixel.value;
  const std::vector<uint32_t>& extra = tags_.extraSamples.values;
  // The last marked extra sample decides here, while LoadPixels takes alpha from the first. They
  // cannot disagree where it matters, because premultiplied_ is used only with alpha_, and alpha_
  // means a single extra sample.
  for (uint32_t s = baseSamples_; s < samples && s - baseSamples_ < extra.size(); ++s) {
    if (extra[s - baseSamples_] == 1) premultiplied_ = true;
    if (extra[s - baseSamples_] == 2) premultiplied_ = false;
  }
  // Exactly one sample beyond the colours makes an alpha channel, marked or not. RGB with four
  // samples has one; with five it has none and the extras are skipped.
  alpha_ = samples == static_cast<uint32_t>(baseSamples_) + 1;

  // Without a picture the call is a probe: tags, description and alpha state are set, and no pixel
  // is read.
  if (picture == nullptr) return 1;
  int result = LoadPixels(picture, progress);
  strip_ = {};
  if (result) picture->SetFilePath(path);
  return result;
}

// Judges the layout without reading the file. kRefused stands for missing tags, sizes out of range
// or too little data, kOtherLayout for a layout that is not decoded here, and `plan` is filled
// only with kDecodes. Compression and colour model come first, so an LZW file answers kOtherLayout
// before its sizes and strips are looked at.
TiffReader::PlanResult TiffReader::PlanPixels(PixelPlan* plan) const {
  const Tags& t = tags_;
  const uint32_t compression = t.compression.value;
  const uint32_t photometric = t.photometric.value;
  if (compression != kCompressionNone && compression != kCompressionPackBits) return PlanResult::kOtherLayout;
  if (photometric != kPhotometricRgb && photometric != kPhotometricPalette) return PlanResult::kOtherLayout;
  if (!t.width.present || !t.length.present || !t.stripOffsets.present) return PlanResult::kRefused;
  const uint32_t width = t.width.value, length = t.length.value, samples = t.samplesPerPixel.value;
  if (width == 0 || width > kMaxPictureSide || length == 0 || length > kMaxPictureSide) return PlanResult::kRefused;
  const bool rgb = photometric == kPhotometricRgb;
  // LoadPixels reads three samples from each RGB pixel, so fewer would take it into the next pixel
  // or past the row.
  if (samples == 0 || samples > 64 || (rgb && samples < 3)) return PlanResult::kRefused;
  // Samples in separate planes and bits stored least significant first are layouts this reader does not
  // decode: it refuses them so that another decoder takes the file.
  if (t.planarConfiguration.present && t.planarConfiguration.value == kPlanarSeparate && samples > 1)
    return PlanResult::kOtherLayout;
  if (t.fillOrder.present && t.fillOrder.value == kFillOrderLeastFirst) return PlanResult::kOtherLayout;

  // Bits of each sample; a short list repeats its last value.
  std::vector<uint32_t> bits = t.bitsPerSample.values;
  // The list must not be empty when back() is called below. With four samples, {8} grows to {8, 8,
  // 8, 8}; a list longer than the sample count keeps its length and the surplus is ignored.
  if (bits.empty()) bits.assign(rgb ? samples : 1, 8);
  bits.resize(std::max<size_t>(samples, bits.size()), bits.back());
  uint64_t pixelBits = 0;
  for (uint32_t s = 0; s < samples; ++s) pixelBits += bits[s];
  // LoadPixels addresses RGB samples as whole bytes, hence exactly 8 bits for each, extra ones
  // included. A palette index may have 1 to 8 bits, which keeps it within the 256 colours held
  // there.
  if (rgb && std::any_of(bits.begin(), bits.begin() + samples, [](uint32_t b) { return b != 8; }))
    return PlanResult::kOtherLayout;
  if (!rgb && (bits[0] < 1 || bits[0] > 8)) return PlanResult::kOtherLayout;

  // Strips: every one must have an offset and a byte count.
  const uint64_t rowsPerStrip = t.rowsPerStrip.present ? t.rowsPerStrip.value : length;
  // Zero would be the divisor in the next step.
  if (rowsPerStrip == 0) return PlanResult::kRefused;
  // Rounds up: 100 rows in strips of 30 give 129 / 30 = 4 strips. The sum is made in 64 bits
  // because a file may give 4294967295 rows per strip, which has to come out as one strip and
  // would wrap in 32 bits.
  const uint64_t stripCount = (static_cast<uint64_t>(length) + rowsPerStrip - 1) / rowsPerStrip;
  if (t.stripOffsets.values.size() < stripCount || t.stripByteCounts.values.size() < stripCount)
    return PlanResult::kRefused;

  // The bytes of each strip the reader takes: what its byte count says, within the file and within what
  // its rows can use, so that no strip is read past its data. Strips that share their bytes hold them once
  // between them: a file whose strips cannot hold the picture it claims opens (with the rows they hold) only
  // when the picture is no larger than a cut file of those bytes may make, and not at all when no strip
  // holds a byte of the file.
  const size_t rowBytes = static_cast<size_t>((static_cast<uint64_t>(width) * pixelBits + 7) / 8);
  // A packet yields at most 128 bytes and a run costs two. A row of 300 bytes therefore needs at
  // least 3 packets, or 6 bytes, and is allowed at most 600.
  const uint64_t packBitsRuns = (rowBytes + 127) / 128;
  const bool packed = compression == kCompressionPackBits;
  const uint64_t leastRowBytes = packed ? 2 * packBitsRuns : rowBytes;
  // A PackBits packet costs at most one byte more than the bytes it gives, so a row takes at most twice its
  // size, however the writer split it.
  const uint64_t mostRowBytes = packed ? 2 * static_cast<uint64_t>(rowBytes) : rowBytes;
  std::vector<uint64_t> stripBytes(static_cast<size_t>(stripCount));
  std::vector<ByteRange> ranges(static_cast<size_t>(stripCount));
  for (uint64_t s = 0; s < stripCount; ++s) {
    const uint64_t offset = t.stripOffsets.values[s];
    // An offset at or past the end of the file leaves nothing available, where a plain subtraction
    // would wrap to a huge size.
    const uint64_t available = offset < static_cast<uint64_t>(fileLength_) ? fileLength_ - offset : 0;
    // The last strip may be short: with 100 rows in strips of 30, strip 3 has min(30, 100 - 90) =
    // 10.
    const uint64_t rows = std::min<uint64_t>(rowsPerStrip, length - s * rowsPerStrip);
    stripBytes[s] = std::min({static_cast<uint64_t>(t.stripByteCounts.values[s]), available, rows * mostRowBytes});
    ranges[s] = {offset, stripBytes[s]};
  }
  // A thousand strips that all point at the same 3000 bytes count as 3000 held, not as three
  // million. The ranges are moved away and must not be used after this.
  const uint64_t held = DistinctBytes(std::move(ranges));
  if (held == 0 || (held < length * leastRowBytes &&
                    !PictureFitsFile(static_cast<int64_t>(held), static_cast<int>(width), static_cast<int>(length))))
    return PlanResult::kRefused;

  plan->width = width;
  plan->length = length;
  plan->samples = samples;
  plan->rgb = rgb;
  plan->indexBits = bits[0];
  plan->pixelBits = pixelBits;
  plan->rowsPerStrip = rowsPerStrip;
  plan->rowBytes = rowBytes;
  plan->stripBytes = std::move(stripBytes);
  return PlanResult::kDecodes;
}

// Decodes by the plan, so the sizes checked there are not checked again. The answer is 1 when at
// least one strip gave data, even if others were short or unreadable, and 0 when progress asks to
// stop.
int TiffReader::LoadPixels(CPicture* picture, ProgressOps* progress) {
  PixelPlan plan;
  if (PlanPixels(&plan) != PlanResult::kDecodes) return 0;
  const Tags& t = tags_;
  const uint32_t width = plan.width, length = plan.length, samples = plan.samples;
  const bool rgb = plan.rgb;
  const uint64_t pixelBits = plan.pixelBits, rowsPerStrip = plan.rowsPerStrip;
  const uint64_t stripCount = plan.stripBytes.size();
  const size_t rowBytes = plan.rowBytes;
  if (!picture->Create(static_cast<int>(width), static_cast<int>(length))) return 0;
  if (alpha_ && !picture->CreateAlpha()) return 0;
  picture->SetFormatName(description_.c_str());

  // Colours of the palette indices; indices beyond the palette leave the pixel unchanged.
  uint8_t colours[256 * 3] = {};
  uint32_t colourCount = 0;
  if (!rgb) {
    const std::vector<uint32_t>& map = t.colorMap.values;
    if (t.colorMap.present && map.size() >= 3) {
      const size_t count = map.size() / 3;
      picture->SetPaletteSize(static_cast<int>(std::min<size_t>(count, 0xFFFF)));
      for (size_t i = 0; i < count && i < 0xFFFF; ++i) {
        // The map holds all reds, then all greens, then all blues, as 16-bit values. With 256
        // colours, entry 5 takes red from 5, green from 261 and blue from 517; 65535 / 256 gives
        // 255.
        uint8_t bgr[3] = {static_cast<uint8_t>(map[2 * count + i] / 256), static_cast<uint8_t>(map[count + i] / 256),
                          static_cast<uint8_t>(map[i] / 256)};
        picture->SetPaletteEntry(static_cast<int>(i), bgr);
        // The picture's palette may be longer, but an index has at most 8 bits, so the lookup
        // table needs no more than 256.
        if (i < 256) std::memcpy(colours + 3 * i, bgr, 3);
      }
      colourCount = static_cast<uint32_t>(std::min<size_t>(count, 256));
    } else {
      // Without a usable map, index i is shown as grey level i.
      picture->SetPaletteSize(256);
      for (int i = 0; i < 256; ++i) {
        uint8_t grey[3] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        picture->SetPaletteEntry(i, grey);
        std::memcpy(colours + 3 * i, grey, 3);
      }
      colourCount = 256;
    }
  }

  // The sample that carries alpha: the first extra sample marked associated or unassociated.
  int alphaSample = -1;
  for (uint32_t s = baseSamples_; s < samples && s - baseSamples_ < t.extraSamples.values.size(); ++s) {
    uint32_t kind = t.extraSamples.values[s - baseSamples_];
    if (kind == 1 || kind == 2) {
      alphaSample = static_cast<int>(s);
      break;
    }
  }

  // One buffer serves all rows and is not cleared between them, so bytes that a short strip lacks
  // keep the values of the row before, or zero at the start.
  std::vector<uint8_t> row(rowBytes, 0);
  ReportRange(progress, 0, static_cast<int>(length));
  uint32_t y = 0;
  bool stored = false;
  for (uint64_t s = 0; s < stripCount && y < length; ++s) {
    strip_.resize(static_cast<size_t>(plan.stripBytes[s]));
    // A strip that cannot be read is emptied, but its rows are still counted below. With 10 rows
    // per strip, a failed second strip leaves the third starting at row 20, where it belongs.
    if (!strip_.empty() && !ReadAt(t.stripOffsets.values[s], strip_.data(), strip_.size())) strip_.clear();
    stored |= !strip_.empty();
    const uint8_t* in = strip_.data();
    const uint8_t* end = in + strip_.size();
    for (uint64_t r = 0; r < rowsPerStrip && y < length; ++r, ++y) {
      // Progress is reported at rows 0, 10, 20 and so on, which is also where a load can be
      // stopped.
      if (y % 10 == 0 && !ReportStep(progress, static_cast<int>(y))) return 0;
      if (!ReadRow(in, end, row.data(), rowBytes)) return 0;
      uint8_t* out = picture->GetRow(static_cast<int>(y));
      if (rgb) {
        uint8_t* alpha = alpha_ ? picture->GetAlphaRow(static_cast<int>(y)) : nullptr;
        const uint8_t* p = row.data();
        for (uint32_t x = 0; x < width; ++x, p += samples, out += 3) {
          // With no extra sample marked as alpha, every pixel counts as opaque.
          uint32_t a = alphaSample >= 0 ? p[alphaSample] : 255;
          uint32_t red = p[0], green = p[1], blue = p[2];
          if (alpha) {
            alpha[x] = static_cast<uint8_t>(a);
            // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            // The limit catches colours above their alpha, as red 200 at alpha 100 would give 510.
            if (premultiplied_) {
              // Straight colours from premultiplied ones; fully transparent pixels become black.
              red = a ? std::min<uint32_t>(255, (red * 255 + a / 2) / a) : 0;
              green = a ? std::min<uint32_t>(255, (green * 255 + a / 2) / a) : 0;
              blue = a ? std::min<uint32_t>(255, (blue * 255 + a / 2) / a) : 0;
            }
          }
          // The picture stores blue first, the reverse of the file's order.
          out[0] = static_cast<uint8_t>(blue);
          out[1] = static_cast<uint8_t>(green);
          out[2] = static_cast<uint8_t>(red);
        }
      } else {
        const uint32_t indexBits = plan.indexBits;
        // One whole byte per pixel needs no bit extraction.
        if (indexBits == 8 && pixelBits == 8) {
          for (uint32_t x = 0; x < width; ++x) {
            uint32_t index = row[x];
            if (index < colourCount) std::memcpy(out + 3 * x, colours + 3 * index, 3);
          }
        } else {
          // Indices taken most significant bit first from each pixel's first sample.
          for (uint32_t x = 0; x < width; ++x) {
            // Pixels are pixelBits apart, so extra samples are stepped over. With 4-bit pixels, x
            // = 3 starts at bit 12, which is byte 1 with shifts 3 down to 0, its low half.
            uint64_t bit = static_cast<uint64_t>(x) * pixelBits;
            uint32_t index = 0;
            for (uint32_t b = 0; b < indexBits; ++b, ++bit)
              index = (index << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
            if (index < colourCount) std::memcpy(out + 3 * x, colours + 3 * index, 3);
          }
        }
      }
    }
  }
  return stored ? 1 : 0;
}

int LoadTiffFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    // Read takes a null picture as a probe and could answer 1 with nothing loaded, so null is
    // turned away first.
    if (picture == nullptr) return 0;
    TiffReader reader;
    return reader.Read(path, picture, progress);
  });
}

int GetTiffInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    TiffReader reader;
    // Only kRefused fails the probe, so a picture in a layout that is not decoded here still
    // reports its size. Null outputs are skipped, and *bits keeps the caller's value when
    // ReportedBits has no answer.
    if (!reader.Read(path, nullptr, nullptr) || reader.Pixels() == TiffReader::PlanResult::kRefused) return 0;
    if (width) *width = static_cast<int>(reader.Width());
    if (height) *height = static_cast<int>(reader.Height());
    if (bits) reader.ReportedBits(bits);
    StoreFormatName(name, reader.Description().c_str());
    return 1;
  });
}

// Stricter than GetTiffInfo, since it also says no to kOtherLayout. It judges tags and strip sizes
// without reading pixel data, so a later load can still fail.
int TiffFileDecodes(const char* path) {
  return ReadWithoutThrowing([&] {
    TiffReader reader;
    return reader.Read(path, nullptr, nullptr) && reader.Pixels() == TiffReader::PlanResult::kDecodes ? 1 : 0;
  });
}
