// Radial and linear gradient fills of a 4000 x 3000 picture.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "picture/picture.h"

namespace {

// Times FillWholePicture for the fill type given as the argument. Colours, type and angle reach
// the fill through global state, so they are set before the loop and stay set afterwards. Every
// iteration fills the same picture again.
void BM_GradientFill(benchmark::State& state) {
  CPicture picture;
  picture.Create(4000, 3000);
  std::memcpy(DisplayedColors.foreground, "\x20\x80\xF0", 3);
  std::memcpy(DisplayedColors.background, "\xF0\x40\x10", 3);
  TheFillState.fillType = static_cast<int>(state.range(0));
  TheFillState.angle = 30;
  for (auto _ : state) {
    FillWholePicture(&picture, 1000, 1000);
    benchmark::DoNotOptimize(picture.GetBits());
  }
}
BENCHMARK(BM_GradientFill)->Arg(kFillRadial)->Arg(kFillLinear)->Unit(benchmark::kMillisecond);

}  // namespace
