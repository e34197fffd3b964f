// Opening a 12-megapixel picture through the format table's load entries, as whole processes beside the
// outside tools that read the same files: djpeg and pngtopnm writing to /dev/null and ImageMagick's
// `convert in null:`. Each case runs its program as a child process and reports the child's CPU time
// (user + system, page faults included) and peak resident memory, so every figure is measured alike.
//
// `picture_open_benchmark --open=<path>` opens one file through its format-table entry and exits, for
// `/usr/bin/time -v` to measure by hand.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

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
  }
};

const CSampleFiles& Samples() {
  static CSampleFiles files;
  return files;
}

struct ChildCost {
  double cpuMs = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs the program with its arguments (no shell), standard output to /dev/null, and measures it.
ChildCost RunChild(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ChildCost cost;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return cost;
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  cost.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments) {
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    const ChildCost cost = RunChild(arguments);
    if (!cost.ok) {
      state.SkipWithError("the program failed");
      return;
    }
    cpu += cost.cpuMs;
    peak = std::max(peak, cost.peakMb);
    state.SetIterationTime(cost.cpuMs / 1e3);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
  state.counters["peak_MB"] = benchmark::Counter(peak);
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void BM_Open(benchmark::State& state, const char* name) { Measure(state, {Self(), "--open=" + Samples().Path(name)}); }
void BM_Djpeg(benchmark::State& state, const char* name) {
  Measure(state, {"djpeg", "-outfile", "/dev/null", Samples().Path(name)});
}
void BM_Pngtopnm(benchmark::State& state) { Measure(state, {"pngtopnm", Samples().Path("true.png")}); }
void BM_ConvertNull(benchmark::State& state, const char* name) {
  Measure(state, {"convert", Samples().Path(name), "null:"});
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
