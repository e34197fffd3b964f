// Resizing and nearest-neighbour scaling between 4000 x 3000 and 1000 x 750, with and without alpha.
#include <benchmark/benchmark.h>

#include "picture/resample.h"
#include "picture/picture.h"

namespace {

// Times two ways of changing a picture's size, each by a factor of four down and up, without and
// with alpha. Pattern builds the source ahead of the timed loop. BM_ResizePicture changes the
// picture it is given and so works on a copy, while BM_ScalePictureInto has a separate target and
// needs none.
void Pattern(CPicture& picture, int width, int height, bool alpha) {
  picture.Create(width, height);
  if (alpha) picture.CreateAlpha();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.GetRow(y);
    // The cast keeps the low eight bits, so the values wrap: x = 40, y = 2 gives 286, stored as
    // 30.
    for (int x = 0; x < 3 * width; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3);
    if (alpha)
      for (int x = 0; x < width; ++x) picture.GetAlphaRow(y)[x] = static_cast<uint8_t>(x ^ y);
  }
}

// args: source width, source height, target width, target height, alpha
void BM_ResizePicture(benchmark::State& state) {
  CPicture source, work;
  const bool alpha = state.range(4) != 0;
  Pattern(source, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), alpha);
  for (auto _ : state) {
    state.PauseTiming();
    // Without a new copy, the second run would start from a picture already at the target size.
    work.Copy(&source);
    state.ResumeTiming();
    const int w = static_cast<int>(state.range(2)), h = static_cast<int>(state.range(3));
    benchmark::DoNotOptimize(alpha ? ResizePictureWithAlpha(&work, w, h, nullptr) : ResizePicture(&work, w, h, nullptr));
  }
}

void BM_ScalePictureInto(benchmark::State& state) {
  CPicture source, target;
  const bool alpha = state.range(4) != 0;
  Pattern(source, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), alpha);
  for (auto _ : state) {
    const int w = static_cast<int>(state.range(2)), h = static_cast<int>(state.range(3));
    benchmark::DoNotOptimize(alpha ? ScalePictureWithAlphaInto(&target, &source, w, h, nullptr)
                                   : ScalePictureInto(&target, &source, w, h, nullptr));
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int alpha = 0; alpha < 2; ++alpha) {
    b->Args({4000, 3000, 1000, 750, alpha});
    b->Args({1000, 750, 4000, 3000, alpha});
  }
  // The names follow the order of Args, which is also the order of state.range(0) to
  // state.range(4).
  b->ArgNames({"sw", "sh", "w", "h", "alpha"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ResizePicture)->Apply(Sizes);
BENCHMARK(BM_ScalePictureInto)->Apply(Sizes);
