// Every filter of the picture filter plug-in on a 4000 x 3000 picture with its default parameters (sizes
// rescaled from 640 x 480 as the host does), and ImageMagick's nearest operations on the same pixels in the
// same run: swirl, implode, wave, spread, emboss, motion blur, flip, flop and roll. The outside tool's time
// includes starting the program and reading its pixel cache; IM_ReadOnly measures that part alone.
// The plug-in's code is linked in, so that the filters that share their rows among threads run on 1, 2 and
// 8 of them (wall time); the others, which draw random numbers pixel by pixel or read what they write,
// run once on the calling thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

struct Bench {
  std::unique_ptr<CPicture> source = benchpictures::MakePhotoLikePicture(kWidth, kHeight);
  CPicture result;
  filterhost::CFilterHost host;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ovx_bxpic_bench_" + std::to_string(getpid()));
  std::string cache;

  Bench() {
    if (!host.UseEntries(Brelix_Plugin_Entry, Ripplo_Filter_Plugin_Entry)) throw std::runtime_error("no filters");
    std::filesystem::create_directories(folder);
    const std::string ppm = (folder / "source.ppm").string();
    cache = (folder / "source.mpc").string();
    setenv("OVX_BXPIC_BENCH_PPM", ppm.c_str(), 1);
    benchpictures::DumpForOutsideTools(*source, "OVX_BXPIC_BENCH_PPM");
    if (std::system(("convert '" + ppm + "' '" + cache + "'").c_str()) != 0)
      throw std::runtime_error("ImageMagick failed");
  }
  ~Bench() { std::filesystem::remove_all(folder); }
};

Bench& GetBench() {
  static Bench bench;
  return bench;
}

// The record's defaults with the sizes of kinds 5 and 6 rescaled to the picture, as the host does.
filterhost::RunSettings HostSettings(const FilterRecord& record) {
  filterhost::RunSettings settings;
  for (int slot = 0; slot <= 10; ++slot) {
    const FilterParameter& p = record.parameters[slot];
    if (p.kind != 5 && p.kind != 6) continue;
    const double value = std::atof(p.value) * (p.kind == 5 ? kWidth / 640.0 : kHeight / 480.0);
    settings.parameters[slot] = std::to_string(std::max(1, static_cast<int>(value)));
  }
  return settings;
}

void BM_Filter(benchmark::State& state, const char* name) {
  Bench& bench = GetBench();
  const FilterRecord* record = bench.host.Find(name);
  if (!record) {
    state.SkipWithError("no such filter");
    return;
  }
  const filterhost::RunSettings settings = HostSettings(*record);
  platform::SetRowBandThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bench.host.Run(name, bench.source.get(), &bench.result, settings);
    benchmark::DoNotOptimize(bench.result.GetBits());
  }
  platform::SetRowBandThreads(0);
}

void BM_ImageMagick(benchmark::State& state, const char* operation) {
  Bench& bench = GetBench();
  const std::string command = "convert -limit thread 1 '" + bench.cache + "' " + operation + " null: 2>/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ImageMagick failed");
}

#define FILTER(name) \
  BENCHMARK_CAPTURE(BM_Filter, name, name)->ArgName("threads")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)
#define SPLIT_FILTER(name)                                                                                       \
  BENCHMARK_CAPTURE(BM_Filter, name, name)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()           \
      ->Unit(benchmark::kMillisecond)->Iterations(2)
#define MAGICK(label, operation) \
  BENCHMARK_CAPTURE(BM_ImageMagick, label, operation)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()

SPLIT_FILTER("Emboss");
SPLIT_FILTER("Mosaic");
SPLIT_FILTER("Vertical Flip");
SPLIT_FILTER("Horizontal Flip");
SPLIT_FILTER("Spherize");
SPLIT_FILTER("Bubble");
SPLIT_FILTER("Interlace");
FILTER("Displace");
FILTER("Displace Mosaic");
SPLIT_FILTER("Flag");
SPLIT_FILTER("Scratch");
SPLIT_FILTER("Zoom");
SPLIT_FILTER("Line Art");
SPLIT_FILTER("Motion Blur");
SPLIT_FILTER("Rotate");
SPLIT_FILTER("Twirl");
FILTER("Wind");
SPLIT_FILTER("Blur");
SPLIT_FILTER("Camera View");
SPLIT_FILTER("Move");
FILTER("Range Wind");
FILTER("Light Wind");
FILTER("Title");
SPLIT_FILTER("Polar Coordinates");
SPLIT_FILTER("Lazer");
SPLIT_FILTER("Lazer Morph");
SPLIT_FILTER("16/9");
SPLIT_FILTER("Speed Zoom");
SPLIT_FILTER("Mirror");
FILTER("Add Noise");
FILTER("Add Dust");
SPLIT_FILTER("Roll");
SPLIT_FILTER("Reverse Polar");
SPLIT_FILTER("Brick");

MAGICK(IM_ReadOnly, "");
MAGICK(IM_Swirl, "-swirl 45");
MAGICK(IM_Implode, "-implode 0.5");
MAGICK(IM_Wave, "-wave 94x360");
MAGICK(IM_Spread, "-spread 5");
MAGICK(IM_Emboss, "-emboss 2");
MAGICK(IM_MotionBlur, "-motion-blur 0x10+180");
MAGICK(IM_Flip, "-flip");
MAGICK(IM_Flop, "-flop");
MAGICK(IM_Roll, "-roll +625+625");

}  // namespace
