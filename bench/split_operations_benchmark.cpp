// The operations that share their rows among threads, on a 4000 x 3000 picture with 1, 2 and 8 threads
// (wall time): their speed-up on the cores.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/color_enhancement.h"
#include "engine/convolution.h"
#include "engine/fill_engine.h"
#include "engine/rotate.h"
#include "picture/picture.h"
#include "picture/resample.h"
#include "platform/row_bands.h"

namespace {

// Times picture operations at 1, 2 and 8 threads. Photo fills one shared picture at its first call
// and hands it out as const. Measure sets the thread count for the row bands, gives the operation
// a new copy of that picture for each run, and sets the count back to 0 at the end. The benchmarks
// themselves only supply the operation as a lambda.
const CPicture& Photo() {
  static CPicture picture;
  if (!picture.HasPixels()) {
    picture.Create(4000, 3000);
    // The product is shifted before the cast keeps the low eight bits: x = 1024, y = 1 gives 5120
    // + 1 + 2 = 5123, stored as 3.
    for (int y = 0; y < 3000; ++y)
      for (int x = 0; x < 3 * 4000; ++x) picture.GetRow(y)[x] = static_cast<uint8_t>(x * 5 + y + (x * y >> 9));
  }
  return picture;
}

// Times the operation on a fresh copy of the picture per run, with the thread count of the benchmark's argument.
void Measure(benchmark::State& state, const std::function<void(CPicture&)>& operation) {
  platform::SetRowBandThreads(static_cast<int>(state.range(0)));
  CPicture picture;
  for (auto _ : state) {
    state.PauseTiming();
    // The operations alter or resize their picture, so each run needs a new copy. The first call
    // of Photo also fills the shared picture, within the paused time.
    picture.Copy(&Photo());
    state.ResumeTiming();
    operation(picture);
  }
  // Keeps this benchmark's thread count from carrying over to the next one.
  platform::SetRowBandThreads(0);
}

void BM_Rotate30Bilinear(benchmark::State& state) {
  Measure(state, [](CPicture& p) {
    RotateSettings settings;
    settings.angle = 30;
    settings.centerX = 2000;
    settings.centerY = 1500;
    settings.smooth = 1;
    RotatePicture(&p, settings, nullptr, nullptr);
  });
}
// Both sides shrink to 0.6 of their length; BM_ResizeGrow and BM_Scale enlarge them 1.5 times.
void BM_ResizeShrink(benchmark::State& state) { Measure(state, [](CPicture& p) { ResizePicture(&p, 2400, 1800, nullptr); }); }
void BM_ResizeGrow(benchmark::State& state) { Measure(state, [](CPicture& p) { ResizePicture(&p, 6000, 4500, nullptr); }); }
void BM_Scale(benchmark::State& state) { Measure(state, [](CPicture& p) { ScalePicture(&p, 6000, 4500, nullptr); }); }
void BM_Convolution5x5(benchmark::State& state) {
  Measure(state, [](CPicture& p) {
    double values[25];
    for (double& v : values) v = 1.0;
    CConvolutionMatrix matrix;
    matrix.Set(5, 5, values, 0, 0.0);
    // The source is the shared picture and not the copy, so the neighbours of a pixel are read
    // from a picture that is not being written.
    matrix.Apply(&Photo(), &p, nullptr);
  });
}
void BM_ColourEnhancement(benchmark::State& state) {
  Measure(state, [](CPicture& p) {
    ColorsEnhancementParams params;
    params.contrast = 20;
    params.saturation = 15;
    EnhanceColors(&p, params, nullptr);
  });
}
void BM_GradientFill(benchmark::State& state, int type) {
  Measure(state, [type](CPicture& p) {
    // The fill type and angle travel through this shared state, not as arguments; setting them in
    // every run makes the order of the fill benchmarks irrelevant.
    TheFillState.fillType = type;
    TheFillState.angle = 30;
    FillWholePicture(&p, 2000, 1500);
  });
}

}  // namespace

// Real time is what shows the speed-up, since the CPU time of the calling thread leaves out work
// done on other threads.
#define SPLIT_BENCHMARK(name) BENCHMARK(name)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond)
SPLIT_BENCHMARK(BM_Rotate30Bilinear);
SPLIT_BENCHMARK(BM_ResizeShrink);
SPLIT_BENCHMARK(BM_ResizeGrow);
SPLIT_BENCHMARK(BM_Scale);
SPLIT_BENCHMARK(BM_Convolution5x5);
SPLIT_BENCHMARK(BM_ColourEnhancement);
// The captured case name becomes part of the reported name, and the constant after it arrives as
// the type argument.
BENCHMARK_CAPTURE(BM_GradientFill, radial, kFillRadial)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientFill, spiral, kFillSpiral)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientFill, free_angle, kFillLinear)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
