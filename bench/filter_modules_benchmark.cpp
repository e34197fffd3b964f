// The composition filters and the convolution matrices on a 4000 x 3000 picture with their default
// settings, and ImageMagick's nearest operations on the same pixels in the same run (one thread, as ours
// run): blur, colorize, alpha multiply, wave, shear and 3 x 3 / 5 x 5 convolution. The outside tool's
// time includes starting the program and reading its pixel cache; IM_ReadOnly measures that part alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_pictures.h"
#include "bench/sample_folder.h"
#include "modules/ovc/ovc_filters.h"
#include "modules/tumbril/matrix_convolution.h"
#include "picture/sprite.h"

namespace {

// Runs each filter and each outside command against one shared fixture, which holds the source
// picture, a sprite made from it and an ImageMagick cache file of the same pixels. The fixture is
// built on first use, before a timed loop begins. Filters run in this process through RunFilter,
// while outside operations run as shell commands that read the cache file.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

struct Bench {
  std::unique_ptr<CPicture> source = benchpictures::MakePhotoLikePicture(kWidth, kHeight);
  CSprite sprite{0, 0};
  CSampleFolder folder{"ovx_filter_modules_bench_"};
  // Initialised from folder, so it must stay declared after it.
  std::string cache = folder.Path("source.mpc");

  Bench() {
    // The alpha plane is created first, so that the source has it when the sprite is set from it.
    source->CreateAlpha();
    sprite.SetPicture(source.get(), source.get());
    const std::string ppm = folder.Path("source.ppm");
    // DumpForOutsideTools is given the name of an environment variable, not a path, so the
    // variable must hold the path before the call.
    setenv("OVX_FILTER_MODULES_BENCH_PPM", ppm.c_str(), 1);
    benchpictures::DumpForOutsideTools(*source, "OVX_FILTER_MODULES_BENCH_PPM");
    // Converting once to ImageMagick's own cache format keeps the parsing of the PPM out of every
    // timed command.
    CSampleFolder::Run("convert '" + ppm + "' -alpha opaque '" + cache + "'");
  }
};

// The static makes all benchmarks share one fixture, built by whichever of them runs first.
Bench& GetBench() {
  static Bench bench;
  return bench;
}

// Each iteration gives the filter an empty result picture, so allocating and freeing the result is
// part of the measured time. Filters that work in place copy the source into it first, and that
// copy is timed too.
template <typename Filter>
void RunFilter(benchmark::State& state, Filter filter) {
  Bench& bench = GetBench();
  for (auto _ : state) {
    CPicture result;
    filter(bench, result);
    benchmark::DoNotOptimize(result.GetBits());
  }
}

void BM_Blur(benchmark::State& state) {
  RunFilter(state, [](Bench& b, CPicture& r) { BlurPicture(b.source.get(), &r, 5, 5, nullptr); });
}
void BM_Tint(benchmark::State& state) {
  // Pixel bytes run blue, green, red, so the last one is red.
  const uint8_t red[3] = {0, 0, 255};
  RunFilter(state, [&](Bench& b, CPicture& r) {
    r.Copy(b.source.get());
    TintPicture(&r, red, 50, nullptr);
  });
}
void BM_Transparency(benchmark::State& state) {
  RunFilter(state, [](Bench& b, CPicture& r) {
    r.Copy(b.source.get());
    ApplyTransparency(&r, 50, nullptr);
  });
}
// The one filter here that reads from the fixture's sprite instead of its source picture.
void BM_DropShadow(benchmark::State& state) {
  RunFilter(state, [](Bench& b, CPicture& r) { DropShadowPicture(&b.sprite, DropShadowSettings{}, &r, nullptr); });
}
void BM_Wave(benchmark::State& state) {
  RunFilter(state, [](Bench& b, CPicture& r) { DisplacePicture(b.source.get(), &r, DisplaceSettings{}, kWave, nullptr); });
}
// Shares DisplacePicture with the wave benchmark, but replaces the default x amplitude and
// frequency and passes kRipple.
void BM_Ripple(benchmark::State& state) {
  DisplaceSettings ripple;
  ripple.xAmplitude = 20;
  ripple.xFrequency = 10;
  RunFilter(state, [&](Bench& b, CPicture& r) { DisplacePicture(b.source.get(), &r, ripple, kRipple, nullptr); });
}
void BM_Skew(benchmark::State& state) {
  RunFilter(state, [](Bench& b, CPicture& r) { SkewPicture(b.source.get(), &r, 45, 90, nullptr); });
}
// The benchmark argument selects the preset, which is looked up once outside the timed loop.
void BM_Matrix(benchmark::State& state) {
  const ConvolutionMatrix matrix = PresetMatrix(static_cast<int>(state.range(0)));
  RunFilter(state, [&](Bench& b, CPicture& r) {
    r.Copy(b.source.get());
    ApplyMatrixToPicture(matrix, &r, nullptr, nullptr);
  });
}

void BM_ImageMagick(benchmark::State& state, const char* operation) {
  Bench& bench = GetBench();
  // The null: output discards the result, so no encoding or writing of an image is timed. One
  // thread keeps the comparison with the filters above even.
  const std::string command = "convert -limit thread 1 '" + bench.cache + "' " + operation + " null: 2>/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ImageMagick failed");
}

BENCHMARK(BM_Blur)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Transparency)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DropShadow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ripple)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skew)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Matrix)->Arg(3)->Arg(34)->Unit(benchmark::kMillisecond)->Iterations(3);  // Gaussian 3x3, Blur 5x5

// Real time is needed because the work happens in a child process, whose CPU time does not count
// towards this one's.
#define MAGICK(label, operation) \
  BENCHMARK_CAPTURE(BM_ImageMagick, label, operation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()
MAGICK(IM_ReadOnly, "");
MAGICK(IM_Blur, "-blur 5x2.5");
MAGICK(IM_Colorize, "-fill red -colorize 50%");
MAGICK(IM_AlphaMultiply, "-alpha set -channel A -evaluate multiply 0.5 +channel");
MAGICK(IM_Wave, "-wave 5x3000");
MAGICK(IM_Shear, "-shear 45x0");
// The weights sum to 16, and scale=! normalises them so that brightness is kept.
MAGICK(IM_Convolve3x3, "-define convolve:scale=! -morphology Convolve '3x3: 1,2,1 2,4,2 1,2,1'");
// Square:2 is a kernel of radius 2, which makes 2 * 2 + 1 = 5 cells a side.
MAGICK(IM_Convolve5x5, "-define convolve:scale=! -morphology Convolve Square:2");

}  // namespace
