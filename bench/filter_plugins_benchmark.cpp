// Every filter of the Glissade and Scallop plug-ins on a 4000 x 3000 picture, run as the host runs them, and
// ImageMagick's blurs of the same radii on the same pixels in the same run (its time includes reading a
// memory-mapped cache of the picture, measured alone as a baseline). Scallop runs through its built plug-in;
// Glissade's code is linked in, so that its filters run on 1, 2 and 8 threads (wall time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_pictures.h"
#include "platform/row_bands.h"
#include "plugins/frame/filter_host_harness.h"

extern "C" int Brelix_Plugin_Entry(int code, int argument, void* out);
extern "C" int Ripplo_Filter_Plugin_Entry(int code, int argument, void* block);

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const CPicture& Photo() {
  static const auto photo = benchpictures::MakePhotoLikePicture(kWidth, kHeight);
  return *photo;
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("filter_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void RunFilter(benchmark::State& state, filterhost::CFilterHost& host, const char* filter,
               const filterhost::RunSettings& settings) {
  CPicture source;
  source.Copy(&Photo());
  CPicture result;
  for (auto _ : state)
    if (host.Run(filter, &source, &result, settings) != 1) state.SkipWithError("the filter failed");
}

void Glissade(benchmark::State& state, const char* filter, filterhost::RunSettings settings) {
  filterhost::CFilterHost host;
  if (!host.UseEntries(Brelix_Plugin_Entry, Ripplo_Filter_Plugin_Entry)) {
    state.SkipWithError("no Glissade filters");
    return;
  }
  platform::SetRowBandThreads(static_cast<int>(state.range(0)));
  RunFilter(state, host, filter, settings);
  platform::SetRowBandThreads(0);
}

void Scallop(benchmark::State& state, const char* filter, filterhost::RunSettings settings) {
  // Loaded for each benchmark and freed before the program ends, while the plug-in's own data still lives.
  filterhost::CFilterHost host;
  if (!host.Open(SCALLOP_PLUGIN)) {
    state.SkipWithError(("cannot load " + std::string(SCALLOP_PLUGIN) + ": " + host.Error()).c_str());
    return;
  }
  RunFilter(state, host, filter, settings);
}

// Kind-5 and kind-6 values as the host scales them from 640 x 480 to this picture.
const filterhost::RunSettings kScaled{{{1, "2000"}, {2, "1500"}, {3, "1000"}, {4, "750"}}, {}};
const filterhost::RunSettings kRadial{{{1, "2000"}, {2, "1500"}, {3, "625"}, {4, "1500"}}, {}};

// Glissade's filters on 1, 2 and 8 threads.
#define GLISSADE(label, ...) \
  BENCHMARK_CAPTURE(Glissade, label, __VA_ARGS__)                                                    \
      ->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond)
GLISSADE(Antialiasing, "Antialiasing", {});
GLISSADE(OverSampling, "Over Sampling", {{{1, "1.5"}}, {}});
GLISSADE(AdaptiveBlur, "Adaptive Blur", {});
GLISSADE(SpeedBlur, "Speed Blur", {});
GLISSADE(GaussianBlurRadius2, "Gaussian Blur", {{{1, "1"}, {3, "2"}}, {}});
GLISSADE(GaussianBlurRadius10, "Gaussian Blur", {{{1, "1"}, {3, "10"}}, {}});
GLISSADE(ScalePicture, "Scale Picture", kScaled);
GLISSADE(TraceEdges, "Trace Edges", {});
GLISSADE(EdgeEnhanceHuge, "Edge Enhance", {{}, {{6, 0}, {8, 1}}});
GLISSADE(RadialBlur, "Radial Blur", kRadial);
GLISSADE(AlphaBlur, "Alpha Blur", {});

void SaveAs(benchmark::State& state, int format) {
  filterhost::RunSettings settings{{{2, (Folder() / "bench").string()}}, {}};
  for (int slot = 1; slot <= 5; ++slot) settings.options[slot] = static_cast<int16_t>(slot == format);
  Scallop(state, "Save Picture", settings);
}
BENCHMARK_CAPTURE(SaveAs, Bmp24, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveAs, Tga24, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveAs, Pcx8, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveAs, Gif, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveAs, Bmp8, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scallop, DecreaseColorDepth, "Decrease Color Depth", {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scallop, OrvexDithering, "Orvex Dithering", {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scallop, LinearDithering, "Linear Dithering", {{}, {{3, 1}}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scallop, Matrix2x2, "2x2 Matrix", {})->Unit(benchmark::kMillisecond);

// ImageMagick on the same pixels: the picture is dumped once and turned into its memory-mapped cache.
const std::string& ImageMagickCache() {
  static const std::string cache = [] {
    const std::string ppm = (Folder() / "photo.ppm").string();
    const std::string mpc = (Folder() / "photo.mpc").string();
    setenv("FILTER_BENCH_PPM", ppm.c_str(), 1);
    benchpictures::DumpForOutsideTools(Photo(), "FILTER_BENCH_PPM");
    if (std::system(("convert " + ppm + " " + mpc).c_str()) != 0) throw std::runtime_error("convert failed");
    return mpc;
  }();
  return cache;
}

void ImageMagick(benchmark::State& state, std::string operation) {
  const std::string command = "convert " + ImageMagickCache() + " " + operation + " null: > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
}
BENCHMARK_CAPTURE(ImageMagick, ReadOnly, std::string())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagick, BoxConvolveRadius2, std::string("-morphology Convolve Square:1"))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagick, BlurRadius2, std::string("-blur 2x1"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagick, GaussianBlurRadius2, std::string("-gaussian-blur 2x1"))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagick, BlurRadius10, std::string("-blur 10x5"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagick, GaussianBlurRadius10, std::string("-gaussian-blur 10x5"))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
