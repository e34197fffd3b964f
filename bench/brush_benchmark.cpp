// A stroke of 200 stamps with a 64-pixel fuzzy brush, painted and smeared (copy rule).
#include <benchmark/benchmark.h>

#include "bench/bench_pictures.h"
#include "engine/brush_dabs.h"
#include "engine/brush_stroke.h"
#include "engine/paint_host.h"

namespace {

// Working and document picture are the same object, so a stroke changes the pixels that later
// stamps read; there is no selection to limit it.
class BenchDocument : public CPaintDocument {
 public:
  CPicture* GetWorkingPicture() override { return picture; }
  CPicture* GetDocumentPicture() override { return picture; }
  CSelection* GetSelection() override { return nullptr; }
  CPicture* picture = nullptr;
};

// Argument 0 paints and 1 smears. The picture is not restored between iterations, so each stroke
// goes over the last one's result.
void BM_BrushStroke(benchmark::State& state) {
  const auto picture = benchpictures::MakePhotoLikePicture(1000, 800);
  BenchDocument document;
  document.picture = picture.get();
  ActivePictureDocument = &document;
  GetCurrentPaintBrush().SetShape(64, 64, 100, 0);
  PaintingColor[0] = 30, PaintingColor[1] = 90, PaintingColor[2] = 200;
  CurrentStampRule = state.range(0) == 0 ? StampPaint : StampCopy;
  for (auto _ : state) {
    StampLine(100, 100, 299, 180);  // 200 stamps along x
    benchmark::DoNotOptimize(picture->GetBits());
  }
  // The globals are cleared because the document they point to dies with this function.
  ActivePictureDocument = nullptr;
  CurrentStampRule = nullptr;
}
BENCHMARK(BM_BrushStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
