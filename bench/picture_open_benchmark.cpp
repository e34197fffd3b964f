// Opening 12-megapixel pictures and a 13.8-megapixel photograph through the format table's load entries,
// as whole processes beside the outside tools that read the same files: djpeg (to /dev/null, and to a file
// in memory for the photograph), pngtopnm writing to /dev/null and ImageMagick's `convert in null:`. Each
// case runs its program as a child process and reports the child's CPU time (user + system, page faults
// included), wall time and peak resident memory, so every figure is measured alike.
//
// `picture_open_benchmark --open=<path>` opens one file through its format-table entry and exits, for
// `/usr/bin/time -v` to measure by hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/sample_folder.h"
#include "formats/format_table.h"
#include "picture/picture.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

class CSampleFiles : public CSampleFolder {
 public:
  CSampleFiles() : CSampleFolder("orvexky-open-") {
    const std::string source = Path("source.ppm");
    Run("convert -size 800x600 -seed 3 plasma:red-blue -resize " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + "! -attenuate 0.3 +noise Gaussian -depth 8 " + source);
    Run("cjpeg -quality 90 -outfile " + Path("baseline.jpg") + " " + source);
    Run("cjpeg -quality 90 -progressive -outfile " + Path("progressive.jpg") + " " + source);
    Run("convert " + source + " " + Path("true.png"));
    Run("convert " + source + " -type TrueColor BMP3:" + Path("true.bmp"));
    // A 13.8-megapixel crop of a real photograph, baseline and progressive.
    if (std::filesystem::exists(kPhoto)) {
      Run("djpeg " + std::string(kPhoto) + " | convert - -crop 4800x2880+400+150 +repage " + Path("photo.ppm"));
      Run("cjpeg -quality 92 -outfile " + Path("photo_baseline.jpg") + " " + Path("photo.ppm"));
      Run("jpegtran -progressive -outfile " + Path("photo_progressive.jpg") + " " + Path("photo_baseline.jpg"));
    }
  }
  static constexpr const char* kPhoto = "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg";
};

const CSampleFiles& Samples() {
  static CSampleFiles files;
  return files;
}

void BM_Open(benchmark::State& state, const char* name) {
  MeasureChild(state, {SelfPath(), "--open=" + Samples().Path(name)});
}
void BM_Djpeg(benchmark::State& state, const char* name) {
  MeasureChild(state, {"djpeg", "-outfile", "/dev/null", Samples().Path(name)});
}
// djpeg writing the pixels to a file in memory, as a reader that keeps a picture must.
void BM_DjpegToMemory(benchmark::State& state, const char* name) {
  if (!std::filesystem::exists(Samples().Path(name))) return state.SkipWithError("photo missing: install mate-backgrounds");
  MeasureChild(state, {"djpeg", "-outfile", "/dev/shm/orvexky-open-djpeg.ppm", Samples().Path(name)});
  std::filesystem::remove("/dev/shm/orvexky-open-djpeg.ppm");
}
void BM_Pngtopnm(benchmark::State& state) { MeasureChild(state, {"pngtopnm", Samples().Path("true.png")}); }
void BM_ConvertNull(benchmark::State& state, const char* name) {
  MeasureChild(state, {"convert", Samples().Path(name), "null:"});
}

// Opens the file through the format-table entry of its extension; 0 on success.
int OpenOnce(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  const FormatEntry* entry = FindFormatByExtension(extension.empty() ? "" : extension.c_str() + 1);
  if (entry == nullptr) return 2;
  CPicture picture;
  return entry->load(path.c_str(), &picture, nullptr) == 1 && picture.GetWidth() > 0 ? 0 : 1;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Open, jpeg_baseline, "baseline.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Djpeg, jpeg_baseline, "baseline.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertNull, jpeg_baseline, "baseline.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, jpeg_progressive, "progressive.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Djpeg, jpeg_progressive, "progressive.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, photo_baseline, "photo_baseline.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DjpegToMemory, photo_baseline, "photo_baseline.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, photo_progressive, "photo_progressive.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DjpegToMemory, photo_progressive, "photo_progressive.jpg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, png, "true.png")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pngtopnm)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertNull, png, "true.png")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, bmp, "true.bmp")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertNull, bmp, "true.bmp")->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--open=", 7) == 0) return OpenOnce(argv[1] + 7);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
