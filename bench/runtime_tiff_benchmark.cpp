// The companion runtime's TIFF reader decoding a 4000 x 3000 photo-like picture a band of rows at a time:
// LZW in strips of 16 rows stored from the top and from the bottom, LZW in one strip, ZSTD in strips.
// Beside it, libtiff's own read of the same strips into one whole-picture raster.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/codec_photo.h"
#include "modules/portolan/coded_tiff_files.h"
#include "modules/portolan/runtime/runtime_decoders.h"
#include "picture/picture.h"

namespace {

std::string BenchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("ovx_runtime_tiff_" + std::to_string(getpid()) + name)).string();
}

// The photo written as an RGB TIFF in the coding and orientation, `rowsPerStrip` rows a strip; its path.
std::string WritePhoto(const std::string& name, uint16_t compression, uint16_t orientation, uint32_t rowsPerStrip) {
  const CodecBitmap& photo = BenchmarkPhoto();
  const std::string path = BenchFile(name);
  coded_tiff::WriteRgbTiff(
      path, compression, photo.Width(), photo.Height(), rowsPerStrip,
      [&](uint32_t y, uint8_t* row) { std::memcpy(row, photo.Row(y), 3 * size_t{photo.Width()}); }, orientation);
  return path;
}

void Decode(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    int heldRows = 0;
    std::unique_ptr<CPicture> picture = DecodeRuntimeFile(path, &heldRows, nullptr);
    if (!picture || heldRows != 3000) state.SkipWithError("the file did not decode");
    benchmark::DoNotOptimize(picture);
  }
  std::filesystem::remove(path);
}

void BM_RuntimeLzwStrips(benchmark::State& state) {
  Decode(state, WritePhoto("lzw.tif", COMPRESSION_LZW, ORIENTATION_TOPLEFT, 16));
}
void BM_RuntimeLzwStripsFromTheBottom(benchmark::State& state) {
  Decode(state, WritePhoto("bottom.tif", COMPRESSION_LZW, ORIENTATION_BOTLEFT, 16));
}
void BM_RuntimeLzwOneStrip(benchmark::State& state) {
  Decode(state, WritePhoto("one.tif", COMPRESSION_LZW, ORIENTATION_TOPLEFT, 3000));
}
void BM_RuntimeZstdStrips(benchmark::State& state) {
  if (!TIFFIsCODECConfigured(COMPRESSION_ZSTD)) {
    state.SkipWithError("this libtiff has no ZSTD");
    return;
  }
  Decode(state, WritePhoto("zstd.tif", COMPRESSION_ZSTD, ORIENTATION_TOPLEFT, 16));
}

void BM_LibtiffWholeRasterLzwStrips(benchmark::State& state) {
  const std::string path = WritePhoto("raster.tif", COMPRESSION_LZW, ORIENTATION_TOPLEFT, 16);
  std::vector<uint32_t> raster(4000 * 3000);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!TIFFReadRGBAImageOriented(tiff, 4000, 3000, raster.data(), ORIENTATION_TOPLEFT, 1))
      state.SkipWithError("the file did not decode");
    TIFFClose(tiff);
    benchmark::DoNotOptimize(raster.data());
  }
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_RuntimeLzwStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuntimeLzwStripsFromTheBottom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuntimeLzwOneStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuntimeZstdStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffWholeRasterLzwStrips)->Unit(benchmark::kMillisecond);
