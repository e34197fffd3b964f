// JPEG decoding and encoding of a 12-megapixel picture (4000 x 3000). The inputs are made once by cjpeg
// (quality 75, 4:2:0, baseline and progressive) from a noisy plasma picture drawn by ImageMagick, which
// compresses about as well as a photograph.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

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
BENCHMARK(BM_EncodeQuality75)->Unit(benchmark::kMillisecond);

void BM_EncodeQuality75Progressive(benchmark::State& state) { Encode(state, true); }
BENCHMARK(BM_EncodeQuality75Progressive)->Unit(benchmark::kMillisecond);

}  // namespace
