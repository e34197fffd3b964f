// Grey conversion of a 4000 x 3000 picture.
#include <benchmark/benchmark.h>

#include "engine/pixel_ops.h"
#include "picture/picture.h"

namespace {

// Times MakeGrayPicture on one picture whose bytes are written afresh, with the timer paused,
// before each run, so that no run starts from the grey the last one left.
void BM_MakeGrayPicture(benchmark::State& state) {
  CPicture picture;
  picture.Create(4000, 3000);
  for (auto _ : state) {
    state.PauseTiming();
    for (int y = 0; y < 3000; ++y)
      for (int x = 0; x < 3 * 4000; ++x) picture.GetRow(y)[x] = static_cast<uint8_t>(x * 5 + y);
    state.ResumeTiming();
    MakeGrayPicture(&picture);
    benchmark::DoNotOptimize(picture.GetBits());
  }
}

}  // namespace

BENCHMARK(BM_MakeGrayPicture)->Unit(benchmark::kMillisecond);
