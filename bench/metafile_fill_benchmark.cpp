// Playing metafiles whose few records paint many pixels: rectangles over a whole 2000 x 2000 page (WMF and
// EMF), each kind of brush copied over it and inverting it by PatBlt, a small bitmap stretched over it under
// raster operations of the source alone, of source and page, and of brush, source and page, polygons of 16,000
// points whose edges all cross every row, in order or crossing each other, a clip to the path of such a
// polygon, runs of glyphs at the largest size drawn, one record of such glyphs piled over a whole 3000 x 3000
// page, and one record of turned glyphs larger than its page, on one place or each a little further on.
// The rows of such a scattered polygon on a 3000 x 3000 page are also found alone, under each fill rule, with
// nothing painted. Fills count pixels painted a second, polygons edge crossings, glyphs glyphs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bench/metafile_samples.h"
#include "formats/drawing_cost_files.h"
#include "formats/metafile_reader.h"
#include "formats/polygon_spans.h"

namespace {

constexpr int kPageSide = 2000, kRectangles = 20;
constexpr int kZigzagWidth = 4000, kZigzagHeight = 2000, kZigzagPoints = 16000;
constexpr int kRowsPageSide = 3000;
constexpr int kGlyphPageSide = 3000, kPiledGlyphs = 50;
constexpr int kTurnedPageSide = 1000, kTurnedGlyphs = 600, kTurnedEm = 2500, kTurn = 300, kCrawlEighths = 3;
constexpr uint32_t kPatCopy = 0xF00021, kPatInvert = 0x5A0049, kSrcInvert = 0x660046,
                   kSrcAnd = 0x8800C6, kMergeCopy = 0xC000CA, kPsdpXax = 0xB8074A;

const CMetafileSamples& Metafiles() {
  using namespace formats_test;
  static const CMetafileSamples files(
      {{"rectangles.wmf", WmfPageRectangles(kPageSide, kPageSide, kRectangles)},
       {"rectangles.emf", EmfPageRectangles(kPageSide, kPageSide, kRectangles)},
       {"patblt.wmf", WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatInvert)},
       {"hatch-copy.wmf", WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatCopy, CostBrush::kHatchedOpaque)},
       {"hatch-invert.wmf", WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatInvert, CostBrush::kHatchedOpaque)},
       {"clear-hatch-copy.wmf",
        WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatCopy, CostBrush::kHatchedTransparent)},
       {"clear-hatch-invert.wmf",
        WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatInvert, CostBrush::kHatchedTransparent)},
       {"pattern8-invert.wmf", WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatInvert, CostBrush::kPattern8)},
       {"pattern37-invert.wmf",
        WmfPagePatBlts(kPageSide, kPageSide, kRectangles, kPatInvert, CostBrush::kPattern37x23)},
       {"bitmaps.wmf", WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles)},
       {"bitmaps-invert.wmf", WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles, kSrcInvert)},
       {"bitmaps-and.wmf", WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles, kSrcAnd)},
       {"bitmaps-merge.wmf",
        WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles, kMergeCopy, CostBrush::kHatchedOpaque)},
       {"bitmaps-psdpxax.wmf",
        WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles, kPsdpXax, CostBrush::kPattern8)},
       {"comb.wmf", WmfZigzagPolygon(kZigzagWidth, kZigzagHeight, kZigzagPoints, false)},
       {"scattered.wmf", WmfZigzagPolygon(kZigzagWidth, kZigzagHeight, kZigzagPoints, true)},
       {"path-clip.emf", EmfZigzagPathClip(kZigzagWidth, kZigzagHeight, kZigzagPoints)},
       {"glyphs.wmf", WmfHugeGlyphs(100, 1, 100, 3)},
       {"piled-glyphs.wmf", WmfHugeGlyphs(kGlyphPageSide, 1, kPiledGlyphs, 0, kGlyphPageSide - 10)},
       {"placed-glyphs.wmf", WmfCrawlingGlyphs({kTurnedPageSide, kTurnedGlyphs, kTurnedEm, kTurn, 0})},
       {"crawling-glyphs.wmf", WmfCrawlingGlyphs({kTurnedPageSide, kTurnedGlyphs, kTurnedEm, kTurn, kCrawlEighths})}});
  return files;
}

// Plays the file, counting what it paints.
void BM_Play(benchmark::State& state, int (*load)(const char*, CPicture*, ProgressOps*), const char* name,
             int64_t painted) {
  PlayMetafile(state, load, Metafiles().Path(name));
  state.SetItemsProcessed(state.iterations() * painted);
}

// Plays a file whose playback ends refused: the clip to a path whose inside holds more spans than a clipping
// area may.
void BM_Refused(benchmark::State& state, const char* name) {
  PlayMetafile(state, LoadEmfFile, Metafiles().Path(name), 0);
}

// Finds the rows of the scattered zigzag on a kRowsPageSide square page, counting their runs.
void BM_PolygonRows(benchmark::State& state, bool winding) {
  CanvasPolygon polygon;
  for (auto [x, y] : formats_test::ZigzagPoints(kRowsPageSide, kRowsPageSide, kZigzagPoints, true))
    polygon.push_back({static_cast<double>(x), static_cast<double>(y)});
  const std::vector<CanvasPolygon> polygons{polygon};
  for (auto _ : state) {
    size_t runs = 0;
    ForEachPolygonRow(polygons, winding, kRowsPageSide, kRowsPageSide,
                      [&](int, std::span<const PixelSpan> spans) { runs += spans.size(); });
    benchmark::DoNotOptimize(runs);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kZigzagPoints} * kRowsPageSide);
}

constexpr int64_t kPagePixels = int64_t{kPageSide} * kPageSide;
BENCHMARK_CAPTURE(BM_Play, WmfPageRectangles, LoadWmfFile, "rectangles.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, EmfPageRectangles, LoadEmfFile, "rectangles.emf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPagePatBltInvert, LoadWmfFile, "patblt.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageHatchCopy, LoadWmfFile, "hatch-copy.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageHatchInvert, LoadWmfFile, "hatch-invert.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageClearHatchCopy, LoadWmfFile, "clear-hatch-copy.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageClearHatchInvert, LoadWmfFile, "clear-hatch-invert.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPagePattern8Invert, LoadWmfFile, "pattern8-invert.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPagePattern37x23Invert, LoadWmfFile, "pattern37-invert.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageStretchedBitmaps, LoadWmfFile, "bitmaps.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageBitmapsInvert, LoadWmfFile, "bitmaps-invert.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageBitmapsAnd, LoadWmfFile, "bitmaps-and.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageBitmapsMergeHatch, LoadWmfFile, "bitmaps-merge.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageBitmapsPsdpxaxPattern, LoadWmfFile, "bitmaps-psdpxax.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
// A zigzag's rows hold a crossing for each of its edges.
constexpr int64_t kZigzagCrossings = int64_t{kZigzagPoints} * kZigzagHeight;
BENCHMARK_CAPTURE(BM_Play, CombPolygon16000Points, LoadWmfFile, "comb.wmf", kZigzagCrossings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, ScatteredPolygon16000Points, LoadWmfFile, "scattered.wmf", kZigzagCrossings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Refused, PathClip16000Points, "path-clip.emf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PolygonRows, ScatteredEvenOdd, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PolygonRows, ScatteredWinding, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, HugeGlyphs100, LoadWmfFile, "glyphs.wmf", 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, PiledGlyphsOneRecord, LoadWmfFile, "piled-glyphs.wmf", kPiledGlyphs)
    ->Unit(benchmark::kMillisecond);
// Turned glyphs larger than the page, all on one place or each a little further on.
BENCHMARK_CAPTURE(BM_Play, TurnedGlyphsOnOnePlace, LoadWmfFile, "placed-glyphs.wmf", kTurnedGlyphs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, TurnedGlyphsCrawling, LoadWmfFile, "crawling-glyphs.wmf", kTurnedGlyphs)
    ->Unit(benchmark::kMillisecond);

}  // namespace
