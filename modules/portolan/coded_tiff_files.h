// TIFF files that libtiff writes in any coding it has, and the same files changed to claim far larger
// pictures, to hold damaged strips, or to point every strip at one stream: the runtime's TIFF tests, the
// program's small-file tests and the runtime's benchmark build their files from them.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/claim_test_files.h"
#include "testsupport/temp_folder.h"

namespace coded_tiff {

// Opens a TIFF for writing ("w", or "w8" for BigTIFF) with the tags of a width x height picture of contiguous
// samples of `bits` bits under the photometric and the coding; null when it cannot be opened.
inline TIFF* OpenForPicture(const std::string& path, uint32_t width, uint32_t height, uint16_t bits,
                            uint16_t samples, uint16_t photometric, uint16_t compression, const char* mode = "w") {
  TIFF* tiff = TIFFOpen(path.c_str(), mode);
  if (tiff == nullptr) return nullptr;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  return tiff;
}

// Writes an 8-bit RGB TIFF of width x height in the coding, `rowsPerStrip` rows a strip, each strip a
// stream of its own (JPEG strips carry their tables), stored in the orientation; `fill` gives each row's
// pixels. False when libtiff cannot write it.
inline bool WriteRgbTiff(const std::string& path, uint16_t compression, uint32_t width, uint32_t height,
                         uint32_t rowsPerStrip, const std::function<void(uint32_t y, uint8_t* row)>& fill,
                         uint16_t orientation = ORIENTATION_TOPLEFT) {
  TIFF* tiff = OpenForPicture(path, width, height, 8, 3, PHOTOMETRIC_RGB, compression);
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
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

// A ZSTD frame of run-length blocks that decodes to `bytes` zero bytes: four bytes for each 128 KB.
inline std::string ZstdZeros(uint64_t bytes) {
  constexpr uint64_t kBlock = 128 * 1024;
  std::string frame("\x28\xB5\x2F\xFD\x00\x38", 6);  // no content size, a window of 128 KB
  for (uint64_t left = bytes; left > 0;) {
    const uint64_t size = std::min(left, kBlock);
    left -= size;
    const uint32_t header = (left == 0 ? 1u : 0u) | 1u << 1 | static_cast<uint32_t>(size) << 3;
    frame += std::string{static_cast<char>(header & 255), static_cast<char>(header >> 8 & 255),
                         static_cast<char>(header >> 16 & 255), '\0'};
  }
  return frame;
}

// Writes a TIFF of width x height in the coding, 8-bit RGB (or grey when `samples` is 1), in one tile of
// tileSide x tileSide whose stored bytes are `stream`; false when libtiff cannot write it.
inline bool WriteOneTileTiff(const std::string& path, uint16_t compression, uint32_t width, uint32_t height,
                             uint32_t tileSide, const std::string& stream, uint16_t samples = 3) {
  TIFF* tiff = OpenForPicture(path, width, height, 8, samples, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB,
                              compression);
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tileSide);
  TIFFSetField(tiff, TIFFTAG_TILELENGTH, tileSide);
  const bool written =
      TIFFWriteRawTile(tiff, 0, const_cast<char*>(stream.data()), static_cast<tmsize_t>(stream.size())) ==
      static_cast<tmsize_t>(stream.size());
  TIFFClose(tiff);
  return written;
}

// Writes a white bilevel page of width x height pixels in the coding (a fax coding, LZW, or none), all in one
// strip, or in strips of `rowsPerStrip` rows, its bits 0 for white, or (`palette`) indices of a two-colour
// palette; false when libtiff cannot write it.
inline bool WriteBilevelPage(const std::string& path, uint16_t compression, uint32_t width, uint32_t height,
                             uint32_t rowsPerStrip = 0, bool palette = false) {
  TIFF* tiff = OpenForPicture(path, width, height, 1, 1, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISWHITE,
                              compression);
  if (tiff == nullptr) return false;
  uint16_t white[2] = {65535, 0};
  if (palette) TIFFSetField(tiff, TIFFTAG_COLORMAP, white, white, white);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip != 0 ? rowsPerStrip : height);
  const std::vector<uint8_t> row((width + 7) / 8, 0);
  bool written = true;
  for (uint32_t y = 0; y < height && written; ++y)
    written = TIFFWriteScanline(tiff, const_cast<uint8_t*>(row.data()), y, 0) == 1;
  TIFFClose(tiff);
  return written;
}

// Writes a JPEG-coded page in strips of `rowsPerStrip` rows (0: one strip) or tiles of `tileSide`, grey or colour
// (YCbCr, which libtiff's coder subsamples), its 8-bit samples given by `fill` (one or three a pixel).
inline bool WriteJpegPage(const std::string& path, uint32_t width, uint32_t height, bool colour, uint32_t rowsPerStrip,
                          uint32_t tileSide, const std::function<void(uint32_t y, uint8_t* row)>& fill) {
  const uint16_t samples = colour ? 3 : 1;
  TIFF* tiff = OpenForPicture(path, width, height, 8, samples, colour ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_MINISBLACK,
                              COMPRESSION_JPEG);
  if (tiff == nullptr) return false;
  if (colour) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  const size_t rowBytes = size_t{width} * samples;
  bool written = true;
  if (tileSide == 0) {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip != 0 ? rowsPerStrip : height);
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < height && written; ++y) {
      fill(y, row.data());
      written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
  } else {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tileSide);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, tileSide);
    std::vector<uint8_t> tile(rowBytes / width * tileSide * tileSide), row(rowBytes);
    for (uint32_t top = 0; top < height && written; top += tileSide)
      for (uint32_t left = 0; left < width && written; left += tileSide) {
        std::fill(tile.begin(), tile.end(), 0);
        for (uint32_t y = top; y < std::min(height, top + tileSide); ++y) {
          fill(y, row.data());
          const uint32_t pixels = std::min(tileSide, width - left);
          std::copy_n(row.data() + size_t{left} * samples, size_t{pixels} * samples,
                      tile.data() + size_t{y - top} * tileSide * samples);
        }
        written = TIFFWriteTile(tiff, tile.data(), left, top, 0, 0) >= 0;
      }
  }
  TIFFClose(tiff);
  return written;
}

// A 600 dpi A4 page, in pixels.
inline constexpr uint32_t kLetterWidth = 4960, kLetterHeight = 7016;

// The grey row of a letter page of one line of text: white, with marks of black in rows 600 to 639.
inline void LetterRow(uint32_t y, uint8_t* row) {
  std::fill(row, row + kLetterWidth, 255);
  if (y >= 600 && y < 640)
    for (uint32_t x = 600; x < 4000; ++x) row[x] = (x / 7 + y / 5) % 3 == 0 ? 0 : 255;
}

}  // namespace coded_tiff
