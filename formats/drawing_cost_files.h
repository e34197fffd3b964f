// Metafiles that paint far more than their bytes hold, for the cost tests and benchmarks: rectangles over the
// whole page, huge glyphs, a polygon of many points. All are at 96 units an inch, a unit a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/metafile_test_support.h"

namespace formats_test {

// A placeable WMF of a width x height page filled `count` times by a blue rectangle over all of it.
inline std::string WmfPageRectangles(int width, int height, int count) {
  metafile_test::CWmfWriter wmf;
  wmf.Brush(0, 0xFF0000).Record(0x012D, {0});
  for (int i = 0; i < count; ++i) wmf.Record(0x041B, {height, width, 0, 0});
  return wmf.Placeable(0, 0, width, height, 96);
}

// The same as an enhanced metafile.
inline std::string EmfPageRectangles(int width, int height, int count) {
  metafile_test::CEmfWriter emf;
  emf.Record(39, {1, 0, 0xFF0000, 0}).Record(37, {1});
  for (int i = 0; i < count; ++i) emf.Record(43, {0, 0, width, height});
  return emf.File(0, 0, width, height);
}

// A placeable WMF of a side x side page holding `records` runs of `glyphs` letters and digits each, in a font
// of a 30000-pixel em (as large as text is drawn), each glyph `step` pixels on from the one before: the run's
// middle is at the page's left edge, its baseline far enough below the page that the glyphs cover it.
inline std::string WmfHugeGlyphs(int side, int records, int glyphs, int step) {
  static const std::string kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  metafile_test::CWmfWriter wmf;
  wmf.Font(-30000, 0, 400, "Liberation Sans").Record(0x012D, {0}).Record(0x012E, {24});
  for (int r = 0; r < records; ++r) {
    std::string text;
    for (int i = 0; i < glyphs; ++i) text += kCharacters[static_cast<size_t>(r + i) % kCharacters.size()];
    // ExtTextOut: y, x, count, options, the text padded to a word, each glyph's advance.
    std::string bytes = metafile_test::Word(1000) + metafile_test::Word(-glyphs * step / 2) +
                        metafile_test::Word(glyphs) + metafile_test::Word(0) + text;
    if (bytes.size() % 2) bytes += '\0';
    for (int i = 0; i < glyphs; ++i) bytes += metafile_test::Word(step);
    wmf.Bytes(0x0A32, bytes);
  }
  return wmf.Placeable(0, 0, side, side, 96);
}

// A placeable WMF of a width x height page filled by one polygon of `points` points alternately on the top and
// the bottom edge, so that every edge crosses every row: left to right (a comb, closed by an edge across all
// its teeth), or `scattered` across the page (edges crossing each other from row to row); it has no outline, so
// that it costs its fill alone.
inline std::string WmfZigzagPolygon(int width, int height, int points, bool scattered) {
  std::vector<std::pair<int, int>> zigzag;
  uint32_t random = 12345;
  for (int i = 0; i < points; ++i) {
    random = random * 1103515245u + 12345u;
    const int64_t x = scattered ? int64_t{random >> 8} % width : int64_t{i} * width / points;
    zigzag.emplace_back(static_cast<int>(x), i % 2 == 0 ? 0 : height);
  }
  metafile_test::CWmfWriter wmf;
  wmf.Brush(0, 0x00A000).Record(0x012D, {0}).Pen(5, 0, 0).Record(0x012D, {1});
  wmf.Points(0x0324, zigzag);
  return wmf.Placeable(0, 0, width, height, 96);
}

// A placeable WMF of a width x height page over which a blue brush is combined `count` times by PatBlt with
// the raster operation (a ternary operation's code).
inline std::string WmfPagePatBlts(int width, int height, int count, uint32_t rop) {
  metafile_test::CWmfWriter wmf;
  wmf.Brush(0, 0xFF0000).Record(0x012D, {0});
  for (int i = 0; i < count; ++i)
    wmf.Record(0x061D, {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), height, width, 0, 0});
  return wmf.Placeable(0, 0, width, height, 96);
}

// A placeable WMF of a width x height page over which a 2 x 2 bitmap is stretched `count` times.
inline std::string WmfPageStretchedBitmaps(int width, int height, int count) {
  using metafile_test::Dword;
  using metafile_test::Word;
  const std::string rows("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\x80\x80\x80\x00\x00", 16);
  const std::string dib = Dword(40) + Dword(2) + Dword(2) + Word(1) + Word(24) + std::string(24, '\0') + rows;
  metafile_test::CWmfWriter wmf;
  // StretchDIB: the raster operation, colour usage, source height, width, y, x, destination height, width, y, x.
  std::string words;
  for (int w : {0x0020, 0x00CC, 0, 2, 2, 0, 0, height, width, 0, 0}) words += Word(w);
  for (int i = 0; i < count; ++i) wmf.Bytes(0x0F43, words + dib);
  return wmf.Placeable(0, 0, width, height, 96);
}

}  // namespace formats_test
