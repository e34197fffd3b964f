// The freehand tool on a 4000 x 3000 picture at 1:1 with a 64-pixel soft brush: each segment of a
// 200-point stroke as the canvas handles a mouse move (stamps along the segment, then the canvas repaints
// what changed), and the release that takes the undo snapshot and commits the stroke.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <cstdlib>
#include <memory>

#include "bench/bench_pictures.h"
#include "docview/child_frame.h"
#include "docview/picture_canvas.h"
#include "docview/picture_form.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/tool_state.h"

namespace {

// Counts the canvas's paint events, to show that each segment was drawn on the screen.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "tool_stroke_benchmark";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication application(argc, argv);
  return application;
}

// A document shown at 1:1 in a 1024 x 768 child frame, the freehand tool and a soft 64-pixel brush.
struct StrokeScene {
  StrokeScene() {
    Application();
    const auto picture = benchpictures::MakePhotoLikePicture(4000, 3000);
    document.SetPicture(picture.get());
    frame = std::make_unique<CChildFrame>(&document);
    frame->resize(1024, 768);
    frame->show();
    QApplication::processEvents();
    canvas = frame->Form()->Canvas();
    canvas->View().zoom = 256;
    canvas->Redraw(1);
    QApplication::processEvents();
    GetBrushLibraryList().SelectBrush(0);
    GetCurrentPaintBrush().SetShape(64, 64, 50, 0);
    SetCurrentTool(kToolFreehand, 0);
  }
  // The client point of the stroke's k-th point: a zigzag across the shown part, 4 pixels apart.
  QPoint Point(int k) const { return {40 + 4 * (k % 200), 300 + ((k / 200) % 2 == 0 ? k % 200 : 200 - k % 200)}; }

  COrvexKyPictureDoc document;
  std::unique_ptr<CChildFrame> frame;
  CPictureCanvas* canvas = nullptr;
};

void BM_FreehandSegment(benchmark::State& state) {
  StrokeScene scene;
  PaintCounter counter;
  scene.canvas->installEventFilter(&counter);
  int k = 0;
  QPoint at = scene.Point(k);
  scene.canvas->ToolEvent(1, at.x(), at.y(), 0);
  for (auto _ : state) {
    at = scene.Point(++k);
    scene.canvas->ToolEvent(1, at.x(), at.y(), 1);
    QApplication::processEvents();  // the repaint of the changed part
  }
  scene.canvas->ToolEvent(0, at.x(), at.y(), 0);
  scene.canvas->removeEventFilter(&counter);
  state.counters["paints"] = counter.paints;
}
BENCHMARK(BM_FreehandSegment)->Unit(benchmark::kMillisecond)->Iterations(199);

void BM_FreehandStrokeWithCommit(benchmark::State& state) {
  StrokeScene scene;
  for (auto _ : state) {
    QPoint at = scene.Point(0);
    scene.canvas->ToolEvent(1, at.x(), at.y(), 0);
    for (int k = 1; k < 200; ++k) {
      at = scene.Point(k);
      scene.canvas->ToolEvent(1, at.x(), at.y(), 1);
      QApplication::processEvents();
    }
    scene.canvas->ToolEvent(0, at.x(), at.y(), 0);
    QApplication::processEvents();
  }
  // Seconds per segment, the release's undo snapshot and commit included.
  state.counters["per_segment"] =
      benchmark::Counter(199.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreehandStrokeWithCommit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
