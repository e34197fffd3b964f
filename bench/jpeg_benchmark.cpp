// JPEG decoding and encoding of a 12-megapixel picture (4000 x 3000), with cjpeg encoding the same pixels
// beside our writer. The inputs are made once by cjpeg (quality 75, 4:2:0, baseline and progressive) from a
// noisy plasma picture drawn by ImageMagick, which compresses about as well as a photograph.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/codec_bitmap.h"
#include "formats/jpeg_reader.h"
#include "formats/jpeg_writer.h"
#include "formats/stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Freed blocks stay in the heap, so that an iteration measures the codec rather than the kernel mapping a
// fresh 36 MB bitmap; the FreshMemory cases hand the heap back before each iteration to show that cost.
const bool kWarmHeap = [] {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

struct Inputs {
  Bytes baseline, progressive;
};

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

const Inputs& GetInputs() {
  static const Inputs inputs = [] {
    const auto folder = std::filesystem::temp_directory_path() / ("ovx_jpeg_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string ppm = (folder / "source.ppm").string();
    const std::string base = (folder / "base.jpg").string(), prog = (folder / "prog.jpg").string();
    const std::string commands = "convert -size 4000x3000 -seed 1 plasma:fractal -blur 0x1 +noise Gaussian '" + ppm + "' && cjpeg -quality 75 -outfile '" +
                                 base + "' '" + ppm + "' && cjpeg -quality 75 -progressive -outfile '" + prog + "' '" + ppm + "'";
    if (std::system(commands.c_str()) != 0) throw std::runtime_error("ImageMagick or cjpeg failed");
    Inputs made{ReadFile(base), ReadFile(prog)};
    std::filesystem::remove_all(folder);
    return made;
  }();
  return inputs;
}

void Decode(const Bytes& file, CodecBitmap& bitmap) {
  CStream stream;
  stream.OpenMemory(file.data(), static_cast<uint32_t>(file.size()));
  JpegReader reader;
  reader.ReadImage(stream, bitmap);
}

void BM_DecodeBaseline(benchmark::State& state) {
  const Bytes& file = GetInputs().baseline;
  CodecBitmap bitmap;
  for (auto _ : state) {
    Decode(file, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeBaseline)->Unit(benchmark::kMillisecond);

void BM_DecodeProgressive(benchmark::State& state) {
  const Bytes& file = GetInputs().progressive;
  CodecBitmap bitmap;
  for (auto _ : state) {
    Decode(file, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
}
BENCHMARK(BM_DecodeProgressive)->Unit(benchmark::kMillisecond);

void BM_DecodeBaselineFreshMemory(benchmark::State& state) {
  const Bytes& file = GetInputs().baseline;
  CodecBitmap bitmap;
  for (auto _ : state) {
    state.PauseTiming();
    bitmap.Clear();
    malloc_trim(0);
    state.ResumeTiming();
    Decode(file, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
}
BENCHMARK(BM_DecodeBaselineFreshMemory)->Unit(benchmark::kMillisecond);

// Real photographs (the desktop background package): a progressive 5640 x 3172 picture at quality 100 with
// 2:1 chroma, and a baseline 2560 x 1600 one with 4:2:0 chroma. Each iteration opens the file and decodes it
// into memory handed back to the system beforehand, as opening a picture in the program does; djpeg decodes
// the same file in the same run. `peak_MB` is the peak resident memory of this process, or of djpeg as
// /usr/bin/time reports it (a child forked from this process would count this process's pages too).
const char* const kPhotoFiles[] = {"/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg",
                                   "/usr/share/backgrounds/mate/nature/TwoWings.jpg"};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_DecodePhotoFile(benchmark::State& state) {
  const char* path = kPhotoFiles[state.range(0)];
  if (!std::filesystem::exists(path)) return state.SkipWithError("photo missing: install mate-backgrounds");
  CodecBitmap bitmap;
  for (auto _ : state) {
    state.PauseTiming();
    bitmap.Clear();
    malloc_trim(0);
    state.ResumeTiming();
    CStream stream;
    if (!stream.OpenFile(path, 1)) return state.SkipWithError("cannot open the photo");
    JpegReader reader;
    reader.ReadImage(stream, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetLabel(std::filesystem::path(path).filename().string());
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DecodePhotoFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double ChildSeconds();

void BM_DjpegPhotoFile(benchmark::State& state) {
  const char* path = kPhotoFiles[state.range(0)];
  if (!std::filesystem::exists(path)) return state.SkipWithError("photo missing: install mate-backgrounds");
  const auto report = std::filesystem::temp_directory_path() / ("ovx_djpeg_peak_" + std::to_string(getpid()));
  const std::string command =
      "/usr/bin/time -f %M -o '" + report.string() + "' djpeg -outfile /dev/null '" + path + "'";
  double peakKilobytes = 0;
  for (auto _ : state) {
    const double before = ChildSeconds();
    if (std::system(command.c_str()) != 0) state.SkipWithError("djpeg or /usr/bin/time failed");
    state.SetIterationTime(ChildSeconds() - before);
    double kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    peakKilobytes = std::max(peakKilobytes, kilobytes);
  }
  std::filesystem::remove(report);
  state.SetLabel(std::filesystem::path(path).filename().string());
  state.counters["peak_MB"] = peakKilobytes / 1024;
}
BENCHMARK(BM_DjpegPhotoFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void Encode(benchmark::State& state, bool progressive) {
  CodecBitmap bitmap;
  Decode(GetInputs().baseline, bitmap);
  for (auto _ : state) {
    JpegWriter writer;
    writer.SetProgressive(progressive);
    CStream stream;
    stream.CreateMemory(1 << 20);
    writer.WriteImage(stream, bitmap);
    benchmark::DoNotOptimize(stream.Position());
  }
}

void BM_EncodeQuality75(benchmark::State& state) { Encode(state, false); }
// The writer makes chroma blocks on helper threads: the CPU column counts the whole process.
BENCHMARK(BM_EncodeQuality75)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EncodeQuality75Progressive(benchmark::State& state) { Encode(state, true); }
BENCHMARK(BM_EncodeQuality75Progressive)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// cjpeg encoding the same pixels, as a PPM file, in the same run. Its time is the child's processor time
// (user and system), which a loaded machine does not inflate the way it inflates wall time; our cases above
// report their processor time in the CPU column.
struct PpmSource {
  std::filesystem::path folder;
  std::string path;
  ~PpmSource() { std::filesystem::remove_all(folder); }
};

const PpmSource& Ppm() {
  static const PpmSource source = [] {
    CodecBitmap bitmap;
    Decode(GetInputs().baseline, bitmap);
    PpmSource made;
    made.folder = std::filesystem::temp_directory_path() / ("ovx_cjpeg_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(made.folder);
    made.path = (made.folder / "source.ppm").string();
    std::ofstream out(made.path, std::ios::binary);
    out << "P6\n" << bitmap.Width() << ' ' << bitmap.Height() << "\n255\n";
    std::vector<char> line(3 * static_cast<size_t>(bitmap.Width()));
    for (uint32_t y = 0; y < bitmap.Height(); ++y) {
      const uint8_t* bgr = bitmap.Row(y);
      for (uint32_t x = 0; x < bitmap.Width(); ++x) {
        line[3 * x] = static_cast<char>(bgr[3 * x + 2]);
        line[3 * x + 1] = static_cast<char>(bgr[3 * x + 1]);
        line[3 * x + 2] = static_cast<char>(bgr[3 * x]);
      }
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    return made;
  }();
  return source;
}

double ChildSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void Cjpeg(benchmark::State& state, const std::string& options) {
  const std::string command = "cjpeg -quality 75 " + options + " -outfile /dev/null '" + Ppm().path + "'";
  for (auto _ : state) {
    const double before = ChildSeconds();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cjpeg failed");
    state.SetIterationTime(ChildSeconds() - before);
  }
}

// cjpeg's defaults: 4:2:0 chroma and fixed Huffman tables.
void BM_CjpegQuality75(benchmark::State& state) { Cjpeg(state, ""); }
BENCHMARK(BM_CjpegQuality75)->Unit(benchmark::kMillisecond)->UseManualTime();

// What our writer does: full-resolution chroma and Huffman tables made for the picture.
void BM_CjpegQuality75FullChromaOptimised(benchmark::State& state) { Cjpeg(state, "-sample 1x1 -optimize"); }
BENCHMARK(BM_CjpegQuality75FullChromaOptimised)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
