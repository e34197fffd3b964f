// TIFF files that libtiff writes in any coding it has, and the same files changed to claim far larger
// pictures, to hold damaged strips, or to point every strip at one stream: the runtime's TIFF tests, the
// program's small-file tests and the runtime's benchmark build their files from them.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/claim_test_files.h"
#include "testsupport/temp_folder.h"

namespace coded_tiff {

// Writes an 8-bit RGB TIFF of width x height in the coding, `rowsPerStrip` rows a strip, each strip a
// stream of its own (JPEG strips carry their tables), stored in the orientation; `fill` gives each row's
// pixels. False when libtiff cannot write it.
inline bool WriteRgbTiff(const std::string& path, uint16_t compression, uint32_t width, uint32_t height,
                         uint32_t rowsPerStrip, const std::function<void(uint32_t y, uint8_t* row)>& fill,
                         uint16_t orientation = ORIENTATION_TOPLEFT) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0);
  std::vector<uint8_t> row(3 * size_t{width});
  bool written = true;
  for (uint32_t y = 0; y < height && written; ++y) {
    fill(y, row.data());
    written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  TIFFClose(tiff);
  return written;
}

// The bytes of WriteRgbTiff's file of a plain grey picture when `flat`, else of a gradient; empty when
// libtiff cannot write it.
inline std::string WriteCoded(const std::string& path, uint16_t compression, uint32_t width, uint32_t height,
                              uint32_t rowsPerStrip, bool flat = false,
                              uint16_t orientation = ORIENTATION_TOPLEFT) {
  const bool written = WriteRgbTiff(path, compression, width, height, rowsPerStrip, [&](uint32_t y, uint8_t* row) {
    for (uint32_t x = 0; x < width; ++x) {
      row[3 * x] = flat ? 128 : static_cast<uint8_t>(x * 255 / width);
      row[3 * x + 1] = flat ? 128 : static_cast<uint8_t>(y * 255 / height);
      row[3 * x + 2] = flat ? 128 : static_cast<uint8_t>((x + y) % 256);
    }
  }, orientation);
  return written ? testsupport::ReadFileBytes(path) : std::string();
}

struct Span {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Where the stored bytes of each strip of the TIFF file lie.
inline std::vector<Span> StripSpans(const std::string& path) {
  std::vector<Span> spans;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return spans;
  for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip)
    spans.push_back({TIFFGetStrileOffset(tiff, strip), TIFFGetStrileByteCount(tiff, strip)});
  TIFFClose(tiff);
  return spans;
}

// The file's bytes with the span overwritten by bytes of no pattern.
inline std::string WithGarbage(std::string bytes, Span span) {
  uint32_t state = 12345;
  for (uint64_t i = 0; i < span.length && span.offset + i < bytes.size(); ++i) {
    state = state * 1103515245u + 12345u;
    bytes[span.offset + i] = static_cast<char>(state >> 16);
  }
  return bytes;
}

// The TIFF file's bytes (Intel order) with its first directory's width, length and rows per strip changed:
// a one-strip file then claims a width x height picture from the same strip.
inline std::string WithClaimedSize(std::string tiff, uint32_t width, uint32_t height) {
  auto le = [&](size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(tiff[at + i]);
    return value;
  };
  const uint32_t directory = le(4, 4);
  for (uint32_t i = 0, count = le(directory, 2); i < count; ++i) {
    const size_t entry = directory + 2 + 12 * size_t{i};
    const uint32_t tag = le(entry, 2);
    if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH && tag != TIFFTAG_ROWSPERSTRIP) continue;
    const uint32_t value = tag == TIFFTAG_IMAGEWIDTH ? width : height;
    const int bytes = le(entry + 2, 2) == TIFF_SHORT ? 2 : 4;
    for (int b = 0; b < bytes; ++b) tiff[entry + 8 + b] = static_cast<char>(value >> (8 * b));
  }
  return tiff;
}

// An 8-bit RGB TIFF of width x height in the coding whose data lies at offset 8 and whose strips of
// `rowsPerStrip` rows each take `stripBytes` bytes from there: strips after the first share the first's.
inline std::string StripsTiff(const std::string& data, uint16_t compression, uint32_t width, uint32_t height,
                              uint32_t rowsPerStrip, uint32_t stripBytes) {
  const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  return formats_test::Tiff(data, {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, {width}},
                                   {TIFFTAG_IMAGELENGTH, TIFF_LONG, {height}},
                                   {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, {8, 8, 8}},
                                   {TIFFTAG_COMPRESSION, TIFF_SHORT, {compression}},
                                   {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, {PHOTOMETRIC_RGB}},
                                   {TIFFTAG_STRIPOFFSETS, TIFF_LONG, std::vector<uint32_t>(strips, 8)},
                                   {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, {3}},
                                   {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, {rowsPerStrip}},
                                   {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, std::vector<uint32_t>(strips, stripBytes)}});
}

// A TIFF in the coding claiming side x side pixels whose strips of `rowsPerStrip` rows all point at the one
// stream libtiff writes for a plain grey strip: a few dozen bytes of stream that decode, strip after strip,
// to the whole picture. `scratch` is a file the stream is written through; empty when libtiff cannot write
// the coding.
inline std::string SharedStreamTiff(const std::string& scratch, uint16_t compression, uint32_t side,
                                    uint32_t rowsPerStrip) {
  const std::string strip = WriteCoded(scratch, compression, side, rowsPerStrip, rowsPerStrip, true);
  const std::vector<Span> spans = StripSpans(scratch);
  if (strip.empty() || spans.size() != 1) return {};
  const std::string stream = strip.substr(spans[0].offset, spans[0].length);
  return StripsTiff(stream, compression, side, side, rowsPerStrip, static_cast<uint32_t>(stream.size()));
}

// A coding number no library knows.
inline constexpr uint16_t kUnknownCoding = 60000;

// A TIFF of width x height in the coding whose one strip holds `bytes` bytes of no pattern.
inline std::string OneStripTiff(uint16_t compression, uint32_t width, uint32_t height, size_t bytes) {
  const std::string data = WithGarbage(std::string(bytes, '\0'), {0, bytes});
  return StripsTiff(data, compression, width, height, height, static_cast<uint32_t>(bytes));
}

}  // namespace coded_tiff
