// Probing metafiles of about 64 KB, what the host asks before a load: the probe walks every record's header
// to the end record, as the player does before it makes a page (a plain WMF's records are also measured for
// its size), and draws nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/metafile_samples.h"
#include "formats/drawing_cost_files.h"
#include "formats/metafile_reader.h"

namespace {

constexpr int kSide = 400;

// A plain WMF, sized by what it draws, of `count` rectangles over the page.
std::string PlainRectangles(int count) {
  metafile_test::CWmfWriter wmf;
  wmf.Brush(0, 0xFF0000).Record(0x012D, {0});
  for (int i = 0; i < count; ++i) wmf.Record(0x041B, {kSide, kSide, 0, 0});
  return wmf.Plain();
}

const CMetafileSamples& Metafiles() {
  static const CMetafileSamples files({{"placeable.wmf", formats_test::WmfPageRectangles(kSide, kSide, 4600)},
                                       {"plain.wmf", PlainRectangles(4600)},
                                       {"page.emf", formats_test::EmfPageRectangles(kSide, kSide, 2650)}});
  return files;
}

void BM_ProbeMetafile(benchmark::State& state, int (*info)(const char*, int*, int*, int*, char*), const char* name) {
  const std::string path = Metafiles().Path(name);
  for (auto _ : state) {
    int width = 0, height = 0, bits = 0;
    if (info(path.c_str(), &width, &height, &bits, nullptr) != 1) state.SkipWithError("probe failed");
    benchmark::DoNotOptimize(width);
  }
}

BENCHMARK_CAPTURE(BM_ProbeMetafile, PlaceableWmf, GetWmfInfo, "placeable.wmf")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProbeMetafile, PlainWmf, GetWmfInfo, "plain.wmf")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProbeMetafile, Emf, GetEmfInfo, "page.emf")->Unit(benchmark::kMicrosecond);

}  // namespace
