// Rotation by 30 degrees: a 4000 x 3000 picture in process (nearest and bilinear, on 1, 2 and 8 threads), and
// a 15-megapixel photograph as whole processes beside `vips rotate` reading the same file: each process
// reads the PPM file and turns it (bilinear), and is measured by CPU time, wall time and peak memory.
//
// `rotate_benchmark --rotate=<ppm> [--threads=<n>]` reads the file, turns it and exits.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench/child_process.h"
#include "bench/sample_folder.h"
#include "engine/rotate.h"
#include "formats/format_table.h"
#include "picture/picture.h"
#include "platform/row_bands.h"

namespace {

RotateSettings ThirtyDegrees(const CPicture& picture, int smooth) {
  RotateSettings settings;
  settings.angle = 30;
  settings.centerX = picture.GetWidth() / 2;
  settings.centerY = picture.GetHeight() / 2;
  settings.smooth = smooth;
  return settings;
}

void BM_RotatePicture30(benchmark::State& state) {
  CPicture picture;
  picture.Create(4000, 3000);
  for (int y = 0; y < 3000; ++y)
    for (int x = 0; x < 3 * 4000; ++x) picture.GetRow(y)[x] = static_cast<uint8_t>(x * 5 + y);
  const RotateSettings settings = ThirtyDegrees(picture, static_cast<int>(state.range(0)));
  platform::SetRowBandThreads(static_cast<int>(state.range(1)));
  // Rotating the result again costs the same, so the picture is not restored between runs.
  for (auto _ : state) benchmark::DoNotOptimize(RotatePicture(&picture, settings, nullptr, nullptr));
  platform::SetRowBandThreads(0);
}

class CPhotoFile : public CSampleFolder {
 public:
  CPhotoFile() : CSampleFolder("orvexky-rotate-") {
    if (std::filesystem::exists(kPhoto))
      Run("djpeg " + std::string(kPhoto) + " | convert - -resize 5000x3000! " + Path("photo.ppm"));
  }
  static constexpr const char* kPhoto = "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg";
};

std::string PhotoPath() {
  static CPhotoFile file;
  return file.Path("photo.ppm");
}

void BM_RotateProcess(benchmark::State& state) {
  if (!std::filesystem::exists(PhotoPath())) return state.SkipWithError("photo missing: install mate-backgrounds");
  MeasureChild(state, {SelfPath(), "--rotate=" + PhotoPath(), "--threads=" + std::to_string(state.range(0))});
}

void BM_VipsRotate(benchmark::State& state) {
  if (!std::filesystem::exists(PhotoPath())) return state.SkipWithError("photo missing: install mate-backgrounds");
  const std::string out = PhotoPath() + ".out.v";
  MeasureChild(state, {"vips", "rotate", PhotoPath(), out, "30"});
  std::filesystem::remove(out);
}

// Reads the file through its format-table entry and turns it by 30 degrees, bilinear; 0 on success.
int RotateOnce(const std::string& path, int threads) {
  platform::SetRowBandThreads(threads);
  const FormatEntry* entry = FindFormatByExtension("ppm");
  CPicture picture;
  if (entry == nullptr || entry->load(path.c_str(), &picture, nullptr) != 1) return 1;
  return RotatePicture(&picture, ThirtyDegrees(picture, 1), nullptr, nullptr) == 1 ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_RotatePicture30)->ArgNames({"smooth", "threads"})->ArgsProduct({{0, 1}, {1, 2, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateProcess)->ArgName("threads")->Arg(1)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsRotate)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc >= 2 && std::strncmp(argv[1], "--rotate=", 9) == 0)
    return RotateOnce(argv[1] + 9, argc >= 3 && std::strncmp(argv[2], "--threads=", 10) == 0 ? std::atoi(argv[2] + 10) : 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
