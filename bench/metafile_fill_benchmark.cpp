// Playing metafiles whose few records paint many pixels: rectangles over a whole 2000 x 2000 page (WMF and
// EMF), the brush inverting it by PatBlt, a small bitmap stretched over it, polygons of 16,000 points whose
// edges all cross every row, in order or crossing each other, and runs of glyphs at the largest size drawn.
// Fills count pixels painted a second, polygons edge crossings, glyphs glyphs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/metafile_samples.h"
#include "formats/drawing_cost_files.h"
#include "formats/metafile_reader.h"

namespace {

constexpr int kPageSide = 2000, kRectangles = 20;
constexpr int kZigzagWidth = 4000, kZigzagHeight = 2000, kZigzagPoints = 16000;

const CMetafileSamples& Metafiles() {
  using namespace formats_test;
  static const CMetafileSamples files(
      {{"rectangles.wmf", WmfPageRectangles(kPageSide, kPageSide, kRectangles)},
       {"rectangles.emf", EmfPageRectangles(kPageSide, kPageSide, kRectangles)},
       {"patblt.wmf", WmfPagePatBlts(kPageSide, kPageSide, kRectangles, 0x5A0049)},
       {"bitmaps.wmf", WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles)},
       {"comb.wmf", WmfZigzagPolygon(kZigzagWidth, kZigzagHeight, kZigzagPoints, false)},
       {"scattered.wmf", WmfZigzagPolygon(kZigzagWidth, kZigzagHeight, kZigzagPoints, true)},
       {"glyphs.wmf", WmfHugeGlyphs(100, 1, 100, 3)}});
  return files;
}

// Plays the file, counting what it paints.
void BM_Play(benchmark::State& state, int (*load)(const char*, CPicture*, ProgressOps*), const char* name,
             int64_t painted) {
  PlayMetafile(state, load, Metafiles().Path(name));
  state.SetItemsProcessed(state.iterations() * painted);
}

constexpr int64_t kPagePixels = int64_t{kPageSide} * kPageSide;
BENCHMARK_CAPTURE(BM_Play, WmfPageRectangles, LoadWmfFile, "rectangles.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, EmfPageRectangles, LoadEmfFile, "rectangles.emf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPagePatBltInvert, LoadWmfFile, "patblt.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageStretchedBitmaps, LoadWmfFile, "bitmaps.wmf", kRectangles* kPagePixels)
    ->Unit(benchmark::kMillisecond);
// A zigzag's rows hold a crossing for each of its edges.
constexpr int64_t kZigzagCrossings = int64_t{kZigzagPoints} * kZigzagHeight;
BENCHMARK_CAPTURE(BM_Play, CombPolygon16000Points, LoadWmfFile, "comb.wmf", kZigzagCrossings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, ScatteredPolygon16000Points, LoadWmfFile, "scattered.wmf", kZigzagCrossings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, HugeGlyphs100, LoadWmfFile, "glyphs.wmf", 100)->Unit(benchmark::kMillisecond);

}  // namespace
