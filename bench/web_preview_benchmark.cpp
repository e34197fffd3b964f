// The saver dialog's live preview of a 12-megapixel picture (4000 x 3000) at JPEG quality 75 beside the
// JPEG writer encoding the same picture. The preview copies the source, encodes it in memory and decodes it
// back so that the pane shows the losses.
#include <benchmark/benchmark.h>

#include "bench/bench_pictures.h"
#include "formats/jpeg_file.h"
#include "formats/stream.h"
#include "modules/lanyard/web_export.h"
#include "picture/picture.h"

namespace {

const CPicture& Source() {
  static const auto picture = benchpictures::MakePhotoLikePicture(4000, 3000);
  return *picture;
}

void BM_WriterEncodeQuality75(benchmark::State& state) {
  CPicture picture;
  picture.Copy(&Source());
  for (auto _ : state) {
    CStream stream;
    stream.CreateMemory(1 << 20);
    if (EncodeJpeg(stream, &picture, nullptr, 75, 0, -1, 0, 0, 0) != 1) state.SkipWithError("encode failed");
    state.counters["bytes"] = static_cast<double>(stream.Position());
  }
}
// The writer makes chroma blocks on helper threads: the CPU columns count the whole process.
BENCHMARK(BM_WriterEncodeQuality75)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PreviewQuality75(benchmark::State& state) {
  CPicture work;
  for (auto _ : state) {
    work.Copy(&Source());
    WebExportOptions options;
    InitWebExportOptions(kWebFormatJpeg, &options);
    options.compression = 75;
    options.resizeWidth = 4000;
    options.resizeHeight = 3000;
    const int size = ExportWebPicture(&work, &options, nullptr, nullptr);
    if (size <= 0) state.SkipWithError("preview failed");
    state.counters["bytes"] = size;
  }
}
BENCHMARK(BM_PreviewQuality75)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
