// Reducing a 4000 x 3000 photo-like picture to 256 colours, with and without error diffusion.
#include <benchmark/benchmark.h>

#include "bench/bench_pictures.h"
#include "engine/color_reduction.h"

namespace {

// Times ReduceColors over the whole picture, once for each mapping mode registered below. The
// photo is made once, and each iteration starts from a fresh copy of it, made while the clock is
// paused, so no run sees an earlier result.
void BM_ReduceColors256(benchmark::State& state) {
  const auto photo = benchpictures::MakePhotoLikePicture(4000, 3000);
  benchpictures::DumpForOutsideTools(*photo, "OVX_BENCH_PHOTO_PPM");
  CPicture picture;
  for (auto _ : state) {
    state.PauseTiming();
    picture.Copy(photo.get());
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReduceColors(&picture, 0, 0, 4000, 3000, 256, static_cast<int>(state.range(0)), nullptr));
  }
}
BENCHMARK(BM_ReduceColors256)->Arg(kMapNearest)->Arg(kMapDiffuseError)->Unit(benchmark::kMillisecond);

}  // namespace
