// Inflating and deflating a 30 MB buffer (the photo's unfiltered scanlines), beside zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <utility>
#include <vector>

#include "bench/codec_photo.h"
#include "formats/deflate.h"
#include "formats/inflate.h"

namespace {

// Compares two codecs on shared data: one raw buffer feeds both compressors, and one zlib stream
// made from it feeds both decompressors. Both are built on first use and fetched before the timed
// loops, so their cost stays out of the results. Throughput counts uncompressed bytes in all four
// benchmarks, which makes the rates comparable.
const std::vector<uint8_t>& Buffer() {
  static std::vector<uint8_t> data;
  if (data.empty()) {
    const CodecBitmap& photo = BenchmarkPhoto();
    const size_t size = 30u << 20;
    data.reserve(size);
    // Each full row adds 1 + 12000 bytes, so the buffer fills during row 2621, well within the
    // photo's 3000 rows.
    for (uint32_t y = 0; data.size() < size; ++y) {
      // The zero stands before each row as PNG's filter byte for no filtering.
      data.push_back(0);
      const uint8_t* row = photo.Row(y);
      // The last row is cut to the space left, so the buffer ends at exactly 30 << 20 bytes.
      data.insert(data.end(), row, row + std::min<size_t>(size - data.size(), 3 * size_t(photo.Width())));
    }
  }
  return data;
}

const std::vector<uint8_t>& ZlibLevel6() {
  static std::vector<uint8_t> z;
  if (z.empty()) {
    const std::vector<uint8_t>& data = Buffer();
    // compress2 takes the capacity in size and replaces it with the length written, so the vector
    // starts at the worst case and is then trimmed.
    uLongf size = compressBound(data.size());
    z.resize(size);
    compress2(z.data(), &size, data.data(), data.size(), 6);
    z.resize(size);
  }
  return z;
}

void BM_InflateOurs(benchmark::State& state) {
  const std::vector<uint8_t>& z = ZlibLevel6();
  std::vector<uint8_t> out(Buffer().size());
  for (auto _ : state) {
    bool given = false;
    // The source callback hands over the whole stream on its first call and returns false from
    // then on. The flag and the inflater are both new in each iteration, so every run starts at
    // the beginning of the stream.
    CInflater inflater([&](const uint8_t*& piece, size_t& size) {
      piece = z.data();
      size = z.size();
      return !std::exchange(given, true);
    });
    inflater.ReadHeader();
    inflater.Read(out.data(), out.size());
    inflater.Finish();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_InflateZlib(benchmark::State& state) {
  const std::vector<uint8_t>& z = ZlibLevel6();
  std::vector<uint8_t> out(Buffer().size());
  for (auto _ : state) {
    // uncompress overwrites size with the length it produced, so the capacity is set again each
    // time.
    uLongf size = out.size();
    uncompress(out.data(), &size, z.data(), z.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_DeflateOurs(benchmark::State& state) {
  const std::vector<uint8_t>& data = Buffer();
  size_t size = 0;
  for (auto _ : state)
    size = CDeflater::CompressBuffer(data.data(), data.size(), int(state.range(0))).size();
  // The size from the last run is reported beside the speed, since a faster setting may compress
  // less.
  state.counters["compressed_bytes"] = double(size);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_DeflateZlib(benchmark::State& state) {
  const std::vector<uint8_t>& data = Buffer();
  std::vector<uint8_t> out(compressBound(data.size()));
  uLongf size = 0;
  for (auto _ : state) {
    // Reset in each iteration, because compress2 leaves the compressed length here and the next
    // call would take that as its capacity.
    size = out.size();
    compress2(out.data(), &size, data.data(), data.size(), int(state.range(0)));
  }
  state.counters["compressed_bytes"] = double(size);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

}  // namespace

BENCHMARK(BM_InflateOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->Unit(benchmark::kMillisecond);
// Runs with 0, 1, 2 and 3 as the last argument of CompressBuffer; zlib runs at its level 6 only.
BENCHMARK(BM_DeflateOurs)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateZlib)->Arg(6)->Unit(benchmark::kMillisecond);
