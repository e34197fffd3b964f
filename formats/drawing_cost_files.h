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

// A placeable WMF of a side x side page holding `records` runs of `glyphs` characters each, taken in turn from
// `characters` (letters and digits unless given), in a font of a 30000-pixel em (as large as text is drawn),
// each glyph `step` pixels on from the one before: the run's middle is at the page's left edge, its baseline
// `baseline` pixels down the page, below which the glyphs hardly reach.
inline std::string WmfHugeGlyphs(
    int side, int records, int glyphs, int step, int baseline = 1000,
    const std::string& characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") {
  metafile_test::CWmfWriter wmf;
  wmf.Font(-30000, 0, 400, "Liberation Sans").Record(0x012D, {0}).Record(0x012E, {24});
  for (int r = 0; r < records; ++r) {
    std::string text;
    for (int i = 0; i < glyphs; ++i) text += characters[static_cast<size_t>(r + i) % characters.size()];
    // ExtTextOut: y, x, count, options, the text padded to a word, each glyph's advance.
    std::string bytes = metafile_test::Word(baseline) + metafile_test::Word(-glyphs * step / 2) +
                        metafile_test::Word(glyphs) + metafile_test::Word(0) + text;
    if (bytes.size() % 2) bytes += '\0';
    for (int i = 0; i < glyphs; ++i) bytes += metafile_test::Word(step);
    wmf.Bytes(0x0A32, bytes);
  }
  return wmf.Placeable(0, 0, side, side, 96);
}

// A placeable WMF of a side x side page at eight units a pixel holding one run of `glyphs` characters (taken
// in turn from `characters`) in a font of an `em`-pixel em turned `escapement` tenths of a degree, the first
// pen at (x, y) pixels, each glyph `eighths` eighths of a pixel on from the one before (0: all on one place),
// and with a `period`, every period-th glyph back at the first pen.
struct CrawlingGlyphs {
  int side = 0, glyphs = 0, em = 0, escapement = 0, eighths = 0;
  std::string characters = "AVW";
  int x = 0, y = side, period = 0;
};
inline std::string WmfCrawlingGlyphs(const CrawlingGlyphs& run) {
  metafile_test::CWmfWriter wmf;
  wmf.Font(-8 * run.em, run.escapement, 400, "Liberation Sans").Record(0x012D, {0}).Record(0x012E, {24});
  std::string text;
  for (int i = 0; i < run.glyphs; ++i) text += run.characters[static_cast<size_t>(i) % run.characters.size()];
  std::string bytes = metafile_test::Word(8 * run.y) + metafile_test::Word(8 * run.x) +
                      metafile_test::Word(run.glyphs) + metafile_test::Word(0) + text;
  if (bytes.size() % 2) bytes += '\0';
  for (int i = 1; i <= run.glyphs; ++i)
    bytes += metafile_test::Word(run.period != 0 && i % run.period == 0 ? -(run.period - 1) * run.eighths : run.eighths);
  wmf.Bytes(0x0A32, bytes);
  return wmf.Placeable(0, 0, 8 * run.side, 8 * run.side, 8 * 96);
}

// `points` points alternately on the top and the bottom edge of a width x height page, so that every edge
// between them crosses every row: left to right (a comb, closed by an edge across all its teeth), or
// `scattered` across the page (edges crossing each other from row to row).
inline std::vector<std::pair<int, int>> ZigzagPoints(int width, int height, int points, bool scattered) {
  std::vector<std::pair<int, int>> zigzag;
  uint32_t random = 12345;
  for (int i = 0; i < points; ++i) {
    random = random * 1103515245u + 12345u;
    const int64_t x = scattered ? int64_t{random >> 8} % width : int64_t{i} * width / points;
    zigzag.emplace_back(static_cast<int>(x), i % 2 == 0 ? 0 : height);
  }
  return zigzag;
}

// A placeable WMF of a width x height page filled by one zigzag polygon; it has no outline, so that it costs
// its fill alone.
inline std::string WmfZigzagPolygon(int width, int height, int points, bool scattered) {
  metafile_test::CWmfWriter wmf;
  wmf.Brush(0, 0x00A000).Record(0x012D, {0}).Pen(5, 0, 0).Record(0x012D, {1});
  wmf.Points(0x0324, ZigzagPoints(width, height, points, scattered));
  return wmf.Placeable(0, 0, width, height, 96);
}

// The same polygon, scattered, in a plain WMF drawn in tenths of a millimetre (y growing upwards) over a
// width x height area of those units, after a window of that extent set before the switch to that mode.
inline std::string PlainWmfMetricZigzagPolygon(int width, int height, int points) {
  metafile_test::CWmfWriter wmf;
  wmf.Record(0x020C, {height, width}).Record(0x0103, {2});
  wmf.Brush(0, 0x00A000).Record(0x012D, {0}).Pen(5, 0, 0).Record(0x012D, {1});
  std::vector<std::pair<int, int>> upwards = ZigzagPoints(width, height, points, true);
  for (auto& point : upwards) point.second = -point.second;
  wmf.Points(0x0324, upwards);
  return wmf.Plain();
}

// An enhanced metafile of a width x height page that clips to the path of one scattered zigzag polygon of
// 16-bit points, then fills the page through it.
inline std::string EmfZigzagPathClip(int width, int height, int points) {
  using metafile_test::Dword;
  using metafile_test::Word;
  std::string polygon = Dword(0) + Dword(0) + Dword(static_cast<uint32_t>(width)) +
                        Dword(static_cast<uint32_t>(height)) + Dword(static_cast<uint32_t>(points));
  for (auto [x, y] : ZigzagPoints(width, height, points, true)) polygon += Word(x) + Word(y);
  metafile_test::CEmfWriter emf;
  emf.Record(39, {1, 0, 0x00A000, 0}).Record(37, {1});
  emf.Record(59, {}).Raw(86, polygon).Record(60, {}).Record(67, {5});
  emf.Record(43, {0, 0, width, height});
  return emf.File(0, 0, width, height);
}

// The brushes that the cost files combine with the page: a colour, a hatch drawn over the background colour or
// over what is there, and pattern bitmaps of 8 x 8 pixels and of an odd 37 x 23.
enum class CostBrush { kSolid, kHatchedOpaque, kHatchedTransparent, kPattern8, kPattern37x23 };

// A packed 24-bit bitmap of width x height pixels of scattered colours.
inline std::string ScatteredDib24(int width, int height) {
  using metafile_test::Dword;
  using metafile_test::Word;
  std::string dib = Dword(40) + Dword(static_cast<uint32_t>(width)) + Dword(static_cast<uint32_t>(height)) +
                    Word(1) + Word(24) + std::string(24, '\0');
  const int stride = (3 * width + 3) / 4 * 4;
  uint32_t random = 777;
  for (int i = 0; i < stride * height; ++i) {
    random = random * 1103515245u + 12345u;
    dib += static_cast<char>(random >> 24);
  }
  return dib;
}

// Makes the brush object and selects it; it takes the writer's first object slot.
inline metafile_test::CWmfWriter& SelectCostBrush(metafile_test::CWmfWriter& wmf, CostBrush brush) {
  // DIBCreatePatternBrush: the style of a packed bitmap, its colour usage, the bitmap.
  const auto pattern = [&](int width, int height) {
    wmf.Bytes(0x0142, metafile_test::Word(5) + metafile_test::Word(0) + ScatteredDib24(width, height));
  };
  switch (brush) {
    case CostBrush::kSolid: wmf.Brush(0, 0xFF0000); break;
    case CostBrush::kHatchedOpaque: wmf.Record(0x0201, {0x4080, 0x20}).Brush(2, 0x2060A0, 5); break;
    case CostBrush::kHatchedTransparent: wmf.Record(0x0102, {1}).Brush(2, 0x2060A0, 4); break;
    case CostBrush::kPattern8: pattern(8, 8); break;
    case CostBrush::kPattern37x23: pattern(37, 23); break;
  }
  return wmf.Record(0x012D, {0});
}

// A placeable WMF of a width x height page over which the brush is combined `count` times by PatBlt with
// the raster operation (a ternary operation's code).
inline std::string WmfPagePatBlts(int width, int height, int count, uint32_t rop, CostBrush brush = CostBrush::kSolid) {
  metafile_test::CWmfWriter wmf;
  SelectCostBrush(wmf, brush);
  for (int i = 0; i < count; ++i)
    wmf.Record(0x061D, {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), height, width, 0, 0});
  return wmf.Placeable(0, 0, width, height, 96);
}

// A placeable WMF of a width x height page over which a 2 x 2 bitmap is stretched `count` times, combined with
// the brush and the page by the raster operation.
inline std::string WmfPageStretchedBitmaps(int width, int height, int count, uint32_t rop = 0x00CC0020,
                                           CostBrush brush = CostBrush::kSolid) {
  using metafile_test::Word;
  metafile_test::CWmfWriter wmf;
  SelectCostBrush(wmf, brush);
  // StretchDIB: the raster operation, colour usage, source height, width, y, x, destination height, width, y, x.
  std::string words;
  for (int w : {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), 0, 2, 2, 0, 0, height, width, 0, 0})
    words += Word(w);
  for (int i = 0; i < count; ++i) wmf.Bytes(0x0F43, words + ScatteredDib24(2, 2));
  return wmf.Placeable(0, 0, width, height, 96);
}

}  // namespace formats_test
