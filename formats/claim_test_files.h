// Shared by the tests and benchmarks of what reading a file costs: small files whose headers claim far larger
// pictures than their data fills, and metafiles that change their clipping area record after record.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "formats/checksums.h"
#include "formats/deflate.h"
#include "formats/metafile_test_support.h"
#include "picture/byte_order.h"

namespace formats_test {

using metafile_test::Dword;
using metafile_test::Word;

// An uncompressed BMP of 8 bits (a grey colour table) or 24 claiming width x height, holding `pixels` bytes of
// pixel data; a data offset other than 0 replaces the one of the header.
inline std::string ClaimingBmp(int bits, int width, int height, size_t pixels, uint32_t dataOffset = 0) {
  std::string table;
  for (int i = 0; bits == 8 && i < 256; ++i) table += std::string(3, static_cast<char>(i)) + '\0';
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(table.size());
  std::string file = "BM" + Dword(offset + static_cast<uint32_t>(pixels)) + Dword(0) +
                     Dword(dataOffset != 0 ? dataOffset : offset);
  file += Dword(40) + Dword(static_cast<uint32_t>(width)) + Dword(static_cast<uint32_t>(height)) + Word(1) +
          Word(bits) + Dword(0) + Dword(0) + Dword(2835) + Dword(2835) + Dword(bits == 8 ? 256 : 0) + Dword(0);
  return file + table + std::string(pixels, '\x07');
}

// A run-length coded BMP (8 bits, or 4) claiming width x height whose colour 0 is `zero` (blue, green, red)
// and the others grey, holding the given codes; a data offset other than 0 replaces the one of the header.
inline std::string ClaimingRleBmp(int bits, int width, int height, const std::string& codes, uint32_t zero = 0,
                                  uint32_t dataOffset = 0) {
  std::string table = Dword(zero);
  for (int i = 1; i < (1 << bits); ++i) table += std::string(3, static_cast<char>(i * 255 >> bits)) + '\0';
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(table.size());
  std::string file = "BM" + Dword(offset + static_cast<uint32_t>(codes.size())) + Dword(0) +
                     Dword(dataOffset != 0 ? dataOffset : offset);
  file += Dword(40) + Dword(static_cast<uint32_t>(width)) + Dword(static_cast<uint32_t>(height)) + Word(1) +
          Word(bits) + Dword(bits == 8 ? 1 : 2) + Dword(static_cast<uint32_t>(codes.size())) + Dword(2835) +
          Dword(2835) + Dword(0) + Dword(0);
  return file + table + codes;
}

inline std::string Be16Text(int value) {
  return {static_cast<char>((value >> 8) & 255), static_cast<char>(value & 255)};
}

inline std::string Be32Text(uint32_t value) {
  uint8_t bytes[4];
  WriteBe32(bytes, value);
  return std::string(reinterpret_cast<char*>(bytes), 4);
}

// A PNG chunk: length, type, data and CRC.
inline std::string PngChunk(const std::string& type, const std::string& data) {
  InitCrc32Table();
  const std::string typed = type + data;
  const uint32_t crc =
      Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(typed.data()), typed.size()) ^ 0xFFFFFFFFu;
  return Be32Text(static_cast<uint32_t>(data.size())) + typed + Be32Text(crc);
}

// The signature and IHDR of a 1-bit grey PNG of side x side pixels.
inline std::string OneBitPngHead(int side) {
  const std::string header = Be32Text(static_cast<uint32_t>(side)) + Be32Text(static_cast<uint32_t>(side)) +
                             std::string("\1\0\0\0\0", 5);
  return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header);
}

// A PNG of a 1-bit grey picture claiming side x side pixels whose IHDR is followed by a tEXt chunk of
// `textBytes` bytes and IEND, with no image data at all.
inline std::string PngWithoutImageData(int side, size_t textBytes) {
  const std::string text = "Comment" + std::string(1, '\0') + std::string(textBytes - 8, 'x');
  return OneBitPngHead(side) + PngChunk("tEXt", text) + PngChunk("IEND", "");
}

// A whole 1-bit grey PNG of side x side black pixels: its rows compress to a few kilobytes (48 KB for a side
// of 20000), and the picture it makes takes four bytes a pixel.
inline std::string BlankPng(int side) {
  // Every row is its filter byte 0 and zero bits.
  class BlankRows : public CDeflateInput {
   public:
    explicit BlankRows(uint64_t bytes) : bytes_(bytes) {}
    void Restart(int) override { given_ = 0; }
    size_t Produce(uint8_t* dest, size_t capacity) override {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(capacity, bytes_ - given_));
      std::fill_n(dest, count, uint8_t{0});
      given_ += count;
      return count;
    }

   private:
    uint64_t bytes_;
    uint64_t given_ = 0;
  };
  class Collected : public CDeflateOutput {
   public:
    void Write(const uint8_t* data, size_t size) override { text.append(reinterpret_cast<const char*>(data), size); }
    std::string text;
  };
  BlankRows rows(static_cast<uint64_t>(side) * (1 + (static_cast<uint64_t>(side) + 7) / 8));
  Collected stream;
  CDeflater(0).Compress(rows, stream);
  return OneBitPngHead(side) + PngChunk("IDAT", stream.text) + PngChunk("IEND", "");
}

// An 8-bit PCX of this suite's layout claiming side x side pixels whose lines hold `lineBytes` bytes each,
// with `data` bytes of runs of index 1 and then the palette.
inline std::string ClaimingPcx(int side, int lineBytes, size_t data) {
  std::string header(128, '\0');
  header[0] = 10, header[1] = 5, header[2] = 1, header[3] = 8;
  header.replace(8, 2, Word(side - 1)), header.replace(10, 2, Word(side - 1));
  header.replace(12, 2, Word(side)), header.replace(14, 2, Word(side));
  header[65] = 1;
  header.replace(66, 2, Word(lineBytes));
  return header + std::string(data, '\xC1') + '\x0C' + std::string(768, '\x20');
}

// An RGB Photoshop file claiming width x height, holding `pixels` bytes of raw channels behind `resources`
// bytes of image resources; with `packBits`, the bytes stand behind a table of two-byte row counts for every
// row of every channel.
inline std::string ClaimingPsd(int width, int height, size_t pixels, int channels = 3, size_t resources = 0,
                               bool packBits = false) {
  const size_t counts = packBits ? 2 * static_cast<size_t>(channels) * static_cast<size_t>(height) : 0;
  return "8BPS" + std::string("\0\1", 2) + std::string(6, '\0') + Be16Text(channels) +
         Be32Text(static_cast<uint32_t>(height)) + Be32Text(static_cast<uint32_t>(width)) + Be16Text(8) +
         Be16Text(3) + Be32Text(0) + Be32Text(static_cast<uint32_t>(resources)) + std::string(resources, '\x52') +
         Be32Text(0) + Be16Text(packBits ? 1 : 0) + std::string(counts, '\x01') + std::string(pixels, '\x10');
}

// An 8-bit raw TGA of this suite's layout (type 2, a 769-byte palette block) claiming width x height.
inline std::string ClaimingTga8(int width, int height, size_t pixels) {
  std::string header(18, '\0');
  header[2] = 2;
  header.replace(12, 2, Word(width));
  header.replace(14, 2, Word(height));
  header[16] = 8;
  return header + std::string(1 + 256 * 3, '\x40') + std::string(pixels, '\x03');
}

// A little-endian TIFF of one image whose data lies at offset 8, then the directory of the entries (tag,
// type 3 SHORT or 4 LONG, values), the values that do not fit an entry behind it.
inline std::string Tiff(const std::string& data, std::vector<std::tuple<int, int, std::vector<uint32_t>>> entries) {
  const uint32_t directory = 8 + static_cast<uint32_t>(data.size() + data.size() % 2);
  uint32_t behind = directory + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  std::string table = Word(static_cast<int>(entries.size())), values;
  for (const auto& [tag, type, list] : entries) {
    std::string bytes;
    for (uint32_t v : list) bytes += type == 3 ? Word(static_cast<int>(v)) : Dword(v);
    table += Word(tag) + Word(type) + Dword(static_cast<uint32_t>(list.size()));
    if (bytes.size() <= 4) {
      table += bytes + std::string(4 - bytes.size(), '\0');
    } else {
      table += Dword(behind + static_cast<uint32_t>(values.size()));
      values += bytes;
    }
  }
  return "II*" + std::string(1, '\0') + Dword(directory) + data + std::string(data.size() % 2, '\0') + table +
         Dword(0) + values;
}

// A 1-bit palette TIFF of PackBits strips claiming side x side pixels, 80 rows a strip, every strip pointing
// at the same 80 rows of runs: a few kilobytes that count as megabytes when each strip counts its bytes. A
// fill order of 2 (bits least significant first) makes it a layout the built-in reader leaves to libtiff.
inline std::string SharedStripsTiff(int side, uint32_t fillOrder = 1) {
  const int runs = (side / 8 + 127) / 128, rows = 80;
  std::string row;
  for (int i = 0; i < runs; ++i) row += "\x81\xAA";
  std::string strip;
  for (int i = 0; i < rows; ++i) strip += row;
  const uint32_t strips = static_cast<uint32_t>((side + rows - 1) / rows);
  const uint32_t s = static_cast<uint32_t>(side);
  return Tiff(strip, {{256, 4, {s}},
                      {257, 4, {s}},
                      {258, 3, {1}},
                      {259, 3, {32773}},
                      {262, 3, {3}},
                      {266, 3, {fillOrder}},
                      {273, 4, std::vector<uint32_t>(strips, 8)},
                      {277, 3, {1}},
                      {278, 4, {static_cast<uint32_t>(rows)}},
                      {279, 4, std::vector<uint32_t>(strips, static_cast<uint32_t>(strip.size()))},
                      {320, 3, {0, 65535, 0, 65535, 0, 65535}}});
}

// A placeable WMF of a side x side page (at 96 units an inch) that narrows and cuts its clipping area
// `clips` times, then fills the page.
inline std::string WmfWithClips(int side, int clips) {
  metafile_test::CWmfWriter wmf;
  for (int i = 0; i < clips; ++i) {
    const int inset = i % 50;
    if (i % 2 == 0)
      wmf.Record(0x0416, {side - inset, side - inset, inset, inset});  // IntersectClipRect: bottom, right, top, left
    else
      wmf.Record(0x0415, {200 + inset, 200 + inset, 100, 100});  // ExcludeClipRect
  }
  wmf.Brush(0, 0x0000FF).Record(0x012D, {0}).Record(0x041B, {side, side, 0, 0});
  return wmf.Placeable(0, 0, side, side, 96);
}

// An enhanced metafile of a side x side page whose clipping area changes `clips` times by every kind of clip
// record (rectangles kept and cut, moves, regions of each mode, paths), then fills the page.
inline std::string EmfWithClips(int side, int clips) {
  metafile_test::CEmfWriter emf;
  for (int i = 0; i < clips; ++i) {
    const int at = i % 97 * side / 100;
    switch (i % 6) {
      case 0: emf.Record(30, {at / 4, at / 3, side - at / 5, side - at / 6}); break;
      case 1: emf.Record(29, {at, at, at + side / 20, at + side / 30}); break;
      case 2: emf.Record(26, {i % 7 - 3, i % 5 - 2}); break;
      case 3: {
        // A region of two rectangles, combined by the modes 1 to 4 in turn.
        std::string region = Dword(32) + Dword(1) + Dword(2) + Dword(32) + std::string(16, '\0');
        for (int v : {at, 0, at + 40, side, 0, at, side, at + 30}) region += Dword(static_cast<uint32_t>(v));
        emf.Raw(75, Dword(static_cast<uint32_t>(region.size())) + Dword(static_cast<uint32_t>(1 + i / 6 % 4)) +
                        region);
        break;
      }
      case 4:
        emf.Record(59, {}).Record(27, {at, 0}).Record(54, {side, at}).Record(54, {side - at, side}).Record(61, {});
        emf.Record(60, {}).Record(67, {1 + i / 6 % 4});
        break;
      default: emf.Record(33, {}).Record(30, {0, 0, side, side}).Record(34, {-1}); break;
    }
  }
  emf.Record(39, {1, 0, 0x0000FF, 0}).Record(37, {1}).Record(37, {static_cast<int32_t>(0x80000008u)});
  emf.Record(43, {0, 0, side, side});
  return emf.File(0, 0, side, side);
}

// A placeable WMF of a side x side page (at 96 units an inch) that makes one region object of `rectangles`
// rectangles, each reaching from a row and column of its own to the bottom, and selects it `selects` times,
// then fills the page through it.
inline std::string WmfSelectingRegion(int side, int rectangles, int selects) {
  metafile_test::CWmfWriter wmf;
  std::vector<std::array<int, 4>> staircase;
  for (int i = 0; i < rectangles; ++i) staircase.push_back({i % side, i % side, i % side + 1, side});
  wmf.Region(staircase);
  for (int i = 0; i < selects; ++i) wmf.Record(i % 2 ? 0x012D : 0x012C, {0});  // SelectObject, SelectClipRegion
  wmf.Brush(0, 0x0000FF).Record(0x012D, {1}).Record(0x041B, {side, side, 0, 0});
  return wmf.Placeable(0, 0, side, side, 96);
}

}  // namespace formats_test
