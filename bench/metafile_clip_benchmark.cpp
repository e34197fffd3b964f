// Playing a metafile of a 3000 x 3000 page that changes its clipping area a thousand times (WMF: rectangles
// kept and cut; EMF: every kind of clip record, paths among them) beside the same page filled without a clip
// record: the clip records' cost over the page's; and a region object of 2,650 rectangles selected 4,000 times,
// each select a copy of the region made once.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/metafile_samples.h"
#include "formats/claim_test_files.h"
#include "formats/metafile_reader.h"

namespace {

constexpr int kSide = 3000, kClips = 1000;

const CMetafileSamples& Metafiles() {
  static const CMetafileSamples files({{"clips.wmf", formats_test::WmfWithClips(kSide, kClips)},
                                       {"plain.wmf", formats_test::WmfWithClips(kSide, 0)},
                                       {"clips.emf", formats_test::EmfWithClips(kSide, kClips)},
                                       {"plain.emf", formats_test::EmfWithClips(kSide, 0)},
                                       {"regions.wmf", formats_test::WmfSelectingRegion(kSide, 2650, 4000)}});
  return files;
}

void BM_Play(benchmark::State& state, int (*load)(const char*, CPicture*, ProgressOps*), const char* name) {
  PlayMetafile(state, load, Metafiles().Path(name));
}

BENCHMARK_CAPTURE(BM_Play, WmfThousandClips, LoadWmfFile, "clips.wmf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfNoClips, LoadWmfFile, "plain.wmf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, EmfThousandClips, LoadEmfFile, "clips.emf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, EmfNoClips, LoadEmfFile, "plain.emf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Play, WmfRegionSelects, LoadWmfFile, "regions.wmf")->Unit(benchmark::kMillisecond);

}  // namespace
