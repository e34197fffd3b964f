// PNG decoding and encoding of a 4000 x 3000 photo-like picture, beside libpng with zlib.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/codec_photo.h"
#include "formats/png_reader.h"
#include "formats/png_writer.h"
#include "formats/stream.h"

namespace {

// Times PNG decoding and encoding by the program's own classes and by libpng on the same photo,
// with the files kept in memory. RgbRows packs the bitmap into the rows LibpngEncode takes, and
// PhotoFile keeps the encoded files, so that both decoders read identical bytes. libpng reaches
// that memory through two callbacks, which get their MemoryWriter or MemoryReader back from the io
// pointer set beforehand.
struct MemoryWriter {
  std::vector<uint8_t> bytes;
};

// libpng hands over the file in pieces of varying size, so each is appended behind the last.
void WriteToVector(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  out->bytes.insert(out->bytes.end(), data, data + size);
}

std::vector<uint8_t> RgbRows(const CodecBitmap& bitmap) {
  // Widening the first factor makes the whole product size_t: 4000 x 3 x 3000 gives 36,000,000
  // bytes without passing through 32-bit arithmetic.
  std::vector<uint8_t> rgb(size_t(bitmap.Width()) * 3 * bitmap.Height());
  for (uint32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* in = bitmap.Row(y);
    uint8_t* out = rgb.data() + size_t(y) * bitmap.Width() * 3;
    for (uint32_t x = 0; x < bitmap.Width(); ++x) {
      // Swaps the first and third byte of each pixel: for x = 1, output bytes 3, 4, 5 come from
      // input bytes 5, 4, 3.
      out[3 * x] = in[3 * x + 2], out[3 * x + 1] = in[3 * x + 1], out[3 * x + 2] = in[3 * x];
    }
  }
  return rgb;
}

// libpng at zlib level 6; filters: PNG_ALL_FILTERS (its default choice) or PNG_FILTER_NONE.
std::vector<uint8_t> LibpngEncode(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height, int filters) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryWriter out;
  png_set_write_fn(png, &out, WriteToVector, nullptr);
  png_set_compression_level(png, 6);
  png_set_filter(png, 0, filters);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y)
    png_write_row(png, rgb.data() + size_t(y) * width * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The vector is a member of a local, which a plain return would copy; the move spares the timed
  // encoder that copy.
  return std::move(out.bytes);
}

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  // Offset of the next unread byte; ReadFromVector moves it on by each request, so the pieces come
  // out in file order.
  size_t at;
};

void ReadFromVector(png_structp png, png_bytep data, png_size_t size) {
  auto* in = static_cast<MemoryReader*>(png_get_io_ptr(png));
  std::memcpy(data, in->bytes->data() + in->at, size);
  in->at += size;
}

// Decodes into a new block (not cleared first) and answers it.
std::unique_ptr<uint8_t[]> LibpngDecode(const std::vector<uint8_t>& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader in{&file, 0};
  png_set_read_fn(png, &in, ReadFromVector);
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // Three bytes a pixel fit only 8-bit RGB, which is what LibpngEncode writes; no libpng
  // transformation is set that would convert another format.
  std::unique_ptr<uint8_t[]> rgb(new uint8_t[size_t(width) * 3 * height]);
  // png_read_image wants a pointer for each row. All of them point into the one block: at width
  // 4000, row 1 starts at byte 12,000.
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y)
    rows[y] = rgb.get() + size_t(y) * width * 3;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return rgb;
}

// Encodes a file at the first request for it and keeps it for the rest of the process, so the
// returned reference stays valid. Any mask other than PNG_FILTER_NONE gets the adaptive file,
// whichever mask came first. The benchmarks call this ahead of their loops, which keeps the
// encoding out of the decode times.
const std::vector<uint8_t>& PhotoFile(int filters) {
  static std::vector<uint8_t> adaptive, none;
  std::vector<uint8_t>& file = filters == PNG_FILTER_NONE ? none : adaptive;
  if (file.empty()) {
    const CodecBitmap& photo = BenchmarkPhoto();
    file = LibpngEncode(RgbRows(photo), photo.Width(), photo.Height(), filters);
  }
  return file;
}

void BM_PngDecodeOurs(benchmark::State& state) {
  const std::vector<uint8_t>& file = PhotoFile(int(state.range(0)));
  for (auto _ : state) {
    CStream stream;
    stream.OpenMemory(file.data(), uint32_t(file.size()));
    CodecBitmap bitmap;
    PngReader reader;
    reader.ReadImage(stream, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.counters["file_bytes"] = double(file.size());
}

void BM_PngDecodeLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& file = PhotoFile(int(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> rgb = LibpngDecode(file);  // a fresh picture each time, as our decoder makes
    benchmark::DoNotOptimize(rgb.get());
  }
  state.counters["file_bytes"] = double(file.size());
}

void BM_PngEncodeOurs(benchmark::State& state) {
  CodecBitmap& photo = const_cast<CodecBitmap&>(BenchmarkPhoto());
  size_t size = 0;
  for (auto _ : state) {
    CStream stream;
    stream.CreateMemory(0x100000);
    PngWriter writer;
    writer.SetLevel(int(state.range(0)));
    writer.WriteImage(stream, photo);
    // The position after the last write serves as the file's length for the file_bytes counter.
    size = stream.Position();
  }
  state.counters["file_bytes"] = double(size);
}

void BM_PngEncodeLibpng(benchmark::State& state) {
  const CodecBitmap& photo = BenchmarkPhoto();
  // Converted once before the loop, so that libpng's time covers the encoding and not the change
  // of byte order.
  const std::vector<uint8_t> rgb = RgbRows(photo);
  size_t size = 0;
  for (auto _ : state)
    size = LibpngEncode(rgb, photo.Width(), photo.Height(), int(state.range(0))).size();
  state.counters["file_bytes"] = double(size);
}

}  // namespace

// Files written by libpng with its adaptive filters (PNG_ALL_FILTERS = 0xF8) and with filter None (8).
BENCHMARK(BM_PngDecodeOurs)->Arg(PNG_ALL_FILTERS)->Arg(PNG_FILTER_NONE)->Unit(benchmark::kMillisecond);
// The same two masks as for our decoder, so that each pair of results comes from the same file.
BENCHMARK(BM_PngDecodeLibpng)->Arg(PNG_ALL_FILTERS)->Arg(PNG_FILTER_NONE)->Unit(benchmark::kMillisecond);
// Our encoder at levels 0..3 (rows unfiltered); libpng at zlib level 6, adaptive filters and None.
BENCHMARK(BM_PngEncodeOurs)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeLibpng)->Arg(PNG_ALL_FILTERS)->Arg(PNG_FILTER_NONE)->Unit(benchmark::kMillisecond);
