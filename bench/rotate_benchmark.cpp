// Rotation of a 4000 x 3000 picture by 30 degrees, nearest and bilinear.
#include <benchmark/benchmark.h>

#include "engine/rotate.h"
#include "picture/picture.h"

namespace {

void BM_RotatePicture30(benchmark::State& state) {
  CPicture picture;
  picture.Create(4000, 3000);
  for (int y = 0; y < 3000; ++y)
    for (int x = 0; x < 3 * 4000; ++x) picture.GetRow(y)[x] = static_cast<uint8_t>(x * 5 + y);
  RotateSettings settings;
  settings.angle = 30;
  settings.centerX = 2000;
  settings.centerY = 1500;
  settings.smooth = static_cast<int>(state.range(0));
  // Rotating the result again costs the same, so the picture is not restored between runs.
  for (auto _ : state) benchmark::DoNotOptimize(RotatePicture(&picture, settings, nullptr, nullptr));
}

}  // namespace

BENCHMARK(BM_RotatePicture30)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
