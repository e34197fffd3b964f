// Every filter of the picture filter plug-in on a 4000 x 3000 picture with its default parameters (sizes
// rescaled from 640 x 480 as the host does), and ImageMagick's nearest operations on the same pixels in the
// same run: swirl, implode, wave, spread, emboss, motion blur, flip, flop and roll. The outside tool's time
// includes starting the program and reading its pixel cache; IM_ReadOnly measures that part alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/bench_pictures.h"
#include "plugins/frame/filter_host_harness.h"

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
    if (!host.Open(BXPIC_PLUGIN)) throw std::runtime_error(host.Error());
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
  for (auto _ : state) {
    bench.host.Run(name, bench.source.get(), &bench.result, settings);
    benchmark::DoNotOptimize(bench.result.GetBits());
  }
}

void BM_ImageMagick(benchmark::State& state, const char* operation) {
  Bench& bench = GetBench();
  const std::string command = "convert -limit thread 1 '" + bench.cache + "' " + operation + " null: 2>/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ImageMagick failed");
}

#define FILTER(name) BENCHMARK_CAPTURE(BM_Filter, name, name)->Unit(benchmark::kMillisecond)->Iterations(2)
#define MAGICK(label, operation) \
  BENCHMARK_CAPTURE(BM_ImageMagick, label, operation)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()

FILTER("Emboss");
FILTER("Mosaic");
FILTER("Vertical Flip");
FILTER("Horizontal Flip");
FILTER("Spherize");
FILTER("Bubble");
FILTER("Interlace");
FILTER("Displace");
FILTER("Displace Mosaic");
FILTER("Flag");
FILTER("Scratch");
FILTER("Zoom");
FILTER("Line Art");
FILTER("Motion Blur");
FILTER("Rotate");
FILTER("Twirl");
FILTER("Wind");
FILTER("Blur");
FILTER("Camera View");
FILTER("Move");
FILTER("Range Wind");
FILTER("Light Wind");
FILTER("Title");
FILTER("Polar Coordinates");
FILTER("Lazer");
FILTER("Lazer Morph");
FILTER("16/9");
FILTER("Speed Zoom");
FILTER("Mirror");
FILTER("Add Noise");
FILTER("Add Dust");
FILTER("Roll");
FILTER("Reverse Polar");
FILTER("Brick");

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
