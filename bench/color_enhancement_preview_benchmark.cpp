// The Colors Enhancement preview on a 4000 x 3000 picture: its first, coarsest pass (one pixel of every
// 10 x 10 block computed and spread over the block) handed to a view that copies it as the dialog's view
// does, and the last, full-resolution pass.
#include <benchmark/benchmark.h>

#include "bench/bench_pictures.h"
#include "engine/color_enhancement_preview.h"

namespace {

// Copies each pass, as the dialog's picture view does before it paints.
class CopyingView : public CPreviewView {
 public:
  void DrawPreviewPass(const CPicture& work) override { shown.Copy(&work); }
  CPicture shown;
};

struct Preview {
  std::unique_ptr<CPicture> source = benchpictures::MakePhotoLikePicture(4000, 3000);
  CPicture work;
  CopyingView view;
  CColorsEnhancementPreviewThread worker{&work, &view, source.get()};
  Preview() { work.Copy(source.get()); }
  void Restart() { worker.Restart({20, 10, 0, 5, 0, 0, 0, 0, 1, 1, 1}, nullptr); }
};

void BM_FirstPass(benchmark::State& state) {
  Preview preview;
  for (auto _ : state) {
    preview.Restart();
    preview.worker.RunPass();
    preview.view.DrawPreviewPass(preview.work);
  }
}
BENCHMARK(BM_FirstPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FullResolutionPass(benchmark::State& state) {
  Preview preview;
  for (auto _ : state) {
    state.PauseTiming();
    preview.Restart();
    for (int pass = 0; pass < 9; ++pass) preview.worker.RunPass();
    state.ResumeTiming();
    preview.worker.RunPass();
    preview.view.DrawPreviewPass(preview.work);
  }
}
BENCHMARK(BM_FullResolutionPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
