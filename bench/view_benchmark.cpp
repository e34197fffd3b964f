// The picture view over a 4000 x 3000 picture in a 1000 x 800 view: one full repaint at 33%, 100% and
// 300%, and a 50-pixel scroll at 100% (the view moves what it shows and paints the uncovered strip).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <memory>

#include "bench_pictures.h"
#include "vyx/list_helpers.h"
#include "vyx/picture_view.h"
#include "vyx/vyx_window.h"

namespace {

QApplication& Application() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "view_benchmark";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

const CPicture& Photo() {
  static std::unique_ptr<CPicture> photo = benchpictures::MakePhotoLikePicture(4000, 3000);
  return *photo;
}

// A shown, unframed 1000 x 800 view of the photo at the zoom.
std::unique_ptr<CVyxPicture> MakeView(int zoom) {
  Application();
  InitThemeColors(0);
  auto view = std::make_unique<CVyxPicture>();
  view->framed = 0;
  view->resize(1000, 800);
  view->SetPicture(const_cast<CPicture*>(&Photo()), 0, 1);
  view->View().zoom = zoom;
  view->View().scrollX = 1000;
  view->View().scrollY = 1000;
  view->Redraw(1);
  view->show();
  QApplication::processEvents();
  return view;
}

void BM_FullRepaint(benchmark::State& state) {
  const auto view = MakeView(static_cast<int>(state.range(0)));
  for (auto _ : state) view->repaint();
  state.SetLabel(std::to_string((state.range(0) * 100 + 128) / 256) + "%");
}
BENCHMARK(BM_FullRepaint)->Arg(84)->Arg(256)->Arg(768)->Unit(benchmark::kMillisecond);

void BM_Scroll50(benchmark::State& state) {
  const auto view = MakeView(256);
  int position = view->HorizontalBar()->value();
  int direction = 50;
  for (auto _ : state) {
    position += direction;
    direction = -direction;
    view->OnHScroll(kScrollThumbPosition, position);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_Scroll50)->Unit(benchmark::kMillisecond);

}  // namespace
