// Files whose coded data fills a row or two of the picture their header claims, padded to tens of kilobytes by
// what codes no pixel: a GIF comment or bytes behind the LZW end code, a PNG text chunk or bytes behind the
// zlib stream, JPEG comment segments; and JPEG files with stray bytes between their segments. Shared by the tests of what
// reading a file costs and by the program's small-file tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "formats/checksums.h"
#include "formats/claim_test_files.h"

namespace formats_test {

namespace padded_detail {

inline std::string Le16(uint32_t v) { return {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255)}; }

// Sub-blocks of at most 255 bytes and the empty block that ends them, as GIF data and extensions hold bytes.
inline std::string GifSubBlocks(const std::string& bytes) {
  std::string blocks;
  for (size_t at = 0; at < bytes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, bytes.size() - at);
    blocks += static_cast<char>(n) + bytes.substr(at, n);
  }
  return blocks + '\0';
}

// LZW codes (minimum code size 2) of `pixels` pixels of colour 0 and the end code, packed least significant
// bit first: after the first code each code stands for the entry it defines, one pixel longer than the one
// before, until what is left is shorter and one earlier entry codes it.
inline std::string GifZeroRun(uint64_t pixels) {
  std::string bytes;
  uint64_t bitBuffer = 0;
  int bitCount = 0;
  auto put = [&](uint32_t code, int width) {
    bitBuffer |= uint64_t{code} << bitCount;
    for (bitCount += width; bitCount >= 8; bitCount -= 8, bitBuffer >>= 8) bytes += static_cast<char>(bitBuffer & 255);
  };
  // The decoder reads code i (i >= 1) after i - 1 entries were added to the six first codes.
  auto width = [](uint64_t index) {
    const uint64_t next = 6 + (index > 0 ? index - 1 : 0);
    int bits = 0;
    while ((next >> bits) != 0) ++bits;
    return std::min(bits, 12);
  };
  put(4, 3);  // clear
  uint64_t index = 0, length = 0;
  while (pixels > 0) {
    const uint64_t run = std::min<uint64_t>(length + 1, pixels);
    const uint32_t code = run == 1 ? 0 : run == length + 1 && index > 0 ? static_cast<uint32_t>(5 + index)
                                                                        : static_cast<uint32_t>(4 + run);
    put(code, width(index));
    pixels -= run;
    length = run;
    ++index;
  }
  put(5, width(index));  // end
  if (bitCount > 0) bytes += static_cast<char>(bitBuffer & 255);
  return bytes;
}

}  // namespace padded_detail

// A two-colour GIF claiming side x side pixels whose LZW data codes its first row (colour 0), behind a comment
// extension of `commentBytes` bytes, the data's sub-blocks holding `afterEnd` zero bytes behind its end code.
inline std::string PaddedGif(int side, size_t commentBytes, size_t afterEnd = 0) {
  using namespace padded_detail;
  const std::string screen = Le16(static_cast<uint32_t>(side)) + Le16(static_cast<uint32_t>(side)) +
                             std::string("\x80\0\0", 3) + std::string("\0\0\0\xFF\xFF\xFF", 6);
  const std::string comment = "\x21\xFE" + GifSubBlocks(std::string(commentBytes, 'c'));
  const std::string image = "\x2C" + Le16(0) + Le16(0) + Le16(static_cast<uint32_t>(side)) +
                            Le16(static_cast<uint32_t>(side)) + std::string(1, '\0') + std::string(1, '\2') +
                            GifSubBlocks(GifZeroRun(static_cast<uint64_t>(side)) + std::string(afterEnd, '\0'));
  return "GIF89a" + screen + comment + image + ";";
}

// A 1-bit grey PNG claiming side x side pixels whose image data (one stored deflate block) holds its first two
// rows, white, behind a text chunk of `textBytes` bytes (at least 8); its IDAT holds `afterEnd` zero bytes
// behind the zlib stream.
inline std::string PaddedPng(int side, size_t textBytes, size_t afterEnd = 0) {
  using namespace padded_detail;
  const size_t rowBytes = 1 + (static_cast<size_t>(side) + 7) / 8;
  std::string rows;
  for (int r = 0; r < 2; ++r) rows += '\0' + std::string(rowBytes - 1, '\xFF');
  const uint32_t length = static_cast<uint32_t>(rows.size());
  const uint32_t adler = Adler32Update(1, reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
  // A zlib stream of one final stored block; the data then ends long before the picture does.
  const std::string stream = std::string("\x78\x01\x01", 3) + Le16(length) + Le16(~length & 0xFFFF) + rows +
                             Be32Text(adler) + std::string(afterEnd, '\0');
  const std::string header = Be32Text(static_cast<uint32_t>(side)) + Be32Text(static_cast<uint32_t>(side)) +
                             std::string("\1\0\0\0\0", 5);
  const std::string text = "Comment" + std::string(1, '\0') + std::string(textBytes - 8, 'x');
  return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("tEXt", text) + PngChunk("IDAT", stream) +
         PngChunk("IEND", "");
}

// The JPEG file's bytes with its frame claiming width x height and comment segments of `commentBytes` bytes
// in all put behind its first segment: its scans then code only the blocks of the picture it was made of.
inline std::string PaddedJpeg(const std::string& jpeg, int width, int height, size_t commentBytes) {
  std::string bytes = jpeg;
  for (size_t at = 2; at + 9 < bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF;) {
    const uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
    const size_t length = static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      bytes[at + 5] = static_cast<char>(height >> 8), bytes[at + 6] = static_cast<char>(height & 255);
      bytes[at + 7] = static_cast<char>(width >> 8), bytes[at + 8] = static_cast<char>(width & 255);
      break;
    }
    at += 2 + length;
  }
  const size_t first = 4 + (static_cast<uint8_t>(bytes[4]) << 8 | static_cast<uint8_t>(bytes[5]));
  std::string comments;
  for (size_t left = commentBytes; left > 0;) {
    const size_t n = std::min<size_t>(left, 65533);
    comments += std::string("\xFF\xFE", 2) + static_cast<char>((n + 2) >> 8) + static_cast<char>((n + 2) & 255) +
                std::string(n, 'c');
    left -= n;
  }
  return bytes.substr(0, first) + comments + bytes.substr(first);
}

// The JPEG file's bytes without the segment that follows its start marker.
inline std::string WithoutFirstSegment(const std::string& jpeg) {
  const size_t length = static_cast<uint8_t>(jpeg[4]) << 8 | static_cast<uint8_t>(jpeg[5]);
  return jpeg.substr(0, 2) + jpeg.substr(4 + length);
}

// The JPEG file's bytes with `stray` inserted in front of its first segment of the marker `code` (a scan's
// segment: SOS), where decoders pass stray bytes over between segments.
inline std::string WithStrayBytes(const std::string& jpeg, uint8_t code, const std::string& stray) {
  for (size_t at = 2; at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF;) {
    if (static_cast<uint8_t>(jpeg[at + 1]) == code) return jpeg.substr(0, at) + stray + jpeg.substr(at);
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return jpeg;
}

}  // namespace formats_test
