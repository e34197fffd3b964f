// Playing metafiles whose few records paint many pixels: rectangles over a whole 2000 x 2000 page (WMF and
// EMF), the brush inverting it by PatBlt, a small bitmap stretched over it, polygons of 16,000 points whose
// edges all cross every row, in order or crossing each other, and runs of glyphs at the largest size drawn.
// Fills count pixels painted a second, polygons edge crossings, glyphs glyphs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/sample_folder.h"
#include "formats/drawing_cost_files.h"
#include "formats/metafile_reader.h"
#include "picture/picture.h"

namespace {

constexpr int kPageSide = 2000, kRectangles = 20;
constexpr int kZigzagWidth = 4000, kZigzagHeight = 2000, kZigzagPoints = 16000;

class CMetafiles : public CSampleFolder {
 public:
  CMetafiles() : CSampleFolder("orvexky-bench-") {
    Write("rectangles.wmf", formats_test::WmfPageRectangles(kPageSide, kPageSide, kRectangles));
    Write("rectangles.emf", formats_test::EmfPageRectangles(kPageSide, kPageSide, kRectangles));
    Write("patblt.wmf", formats_test::WmfPagePatBlts(kPageSide, kPageSide, kRectangles, 0x5A0049));
    Write("bitmaps.wmf", formats_test::WmfPageStretchedBitmaps(kPageSide, kPageSide, kRectangles));
    Write("comb.wmf", formats_test::WmfZigzagPolygon(kZigzagWidth, kZigzagHeight, kZigzagPoints, false));
    Write("scattered.wmf", formats_test::WmfZigzagPolygon(kZigzagWidth, kZigzagHeight, kZigzagPoints, true));
    Write("glyphs.wmf", formats_test::WmfHugeGlyphs(100, 1, 100, 3));
  }

 private:
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
};

const CMetafiles& Metafiles() {
  static CMetafiles files;
  return files;
}

void BM_Play(benchmark::State& state, int (*load)(const char*, CPicture*, ProgressOps*), const char* name,
             int64_t paintedPixels) {
  const std::string path = Metafiles().Path(name);
  CPicture picture;
  for (auto _ : state) {
    if (load(path.c_str(), &picture, nullptr) != 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.GetBits());
  }
  state.SetItemsProcessed(state.iterations() * paintedPixels);
}

constexpr int64_t kPagePixels = int64_t{kPageSide} * kPageSide;
BENCHMARK_CAPTURE(BM_Play, WmfPageRectangles, LoadWmfFile, "rectangles.wmf", kRectangles * kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, EmfPageRectangles, LoadEmfFile, "rectangles.emf", kRectangles * kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPagePatBltInvert, LoadWmfFile, "patblt.wmf", kRectangles * kPagePixels)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfPageStretchedBitmaps, LoadWmfFile, "bitmaps.wmf", kRectangles * kPagePixels)
    ->Unit(benchmark::kMillisecond);
// A zigzag's rows hold a crossing for each of its edges.
constexpr int64_t kZigzagCrossings = int64_t{kZigzagPoints} * kZigzagHeight;
BENCHMARK_CAPTURE(BM_Play, CombPolygon16000Points, LoadWmfFile, "comb.wmf", kZigzagCrossings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, ScatteredPolygon16000Points, LoadWmfFile, "scattered.wmf", kZigzagCrossings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, HugeGlyphs100, LoadWmfFile, "glyphs.wmf", 100)->Unit(benchmark::kMillisecond);

}  // namespace
