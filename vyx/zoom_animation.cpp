#include "vyx/zoom_animation.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

#include "picture/options.h"

namespace {

constexpr int kFrameMilliseconds = 10;
int activeOverlays = 0;

// The four edges of a frame, each a small window two pixels thick, dark outside and light inside, so that
// they show on any background. Only the edges are windows: nothing the size of the frame (for a main
// window, of the screen) is made, cleared or painted, and each step uncovers no more than the thin strips
// the edges left.
class CZoomEdge : public QWidget {
 public:
  enum Side { kTop, kBottom, kLeft, kRight, kWhole };
  explicit CZoomEdge(Side side)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput),
        side_(side) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetSide(Side side) {
    if (side_ == side) return;
    side_ = side;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const int w = width(), h = height();
    switch (side_) {
      case kTop: painter.fillRect(1, 1, w - 2, 1, Qt::white); break;
      case kBottom: painter.fillRect(1, 0, w - 2, 1, Qt::white); break;
      case kLeft: painter.fillRect(1, 0, 1, h, Qt::white); break;
      case kRight: painter.fillRect(0, 0, 1, h, Qt::white); break;
      case kWhole: break;
    }
  }

 private:
  Side side_;
};

// Where the edges of a frame stand on the screen: top, bottom, left and right. A frame too small for a
// hole is one dark box, all four edges over it.
std::array<QRect, 4> EdgeRects(const ZoomBox& f) {
  QRect box = QRect(QPoint(f.left, f.top), QPoint(f.right - 1, f.bottom - 1)).normalized();
  box.setSize(box.size().expandedTo(QSize(1, 1)));
  if (box.width() <= 4 || box.height() <= 4) return {box, box, box, box};
  return {QRect(box.left(), box.top(), box.width(), 2), QRect(box.left(), box.bottom() - 1, box.width(), 2),
          QRect(box.left(), box.top() + 2, 2, box.height() - 4), QRect(box.right() - 1, box.top() + 2, 2, box.height() - 4)};
}

// Plays the frames of one zoom: one step every 10 ms, then the edges go.
class CZoomOverlay : public QObject {
 public:
  explicit CZoomOverlay(std::vector<ZoomBox> frames) : frames_(std::move(frames)) {
    ++activeOverlays;
    for (int side = CZoomEdge::kTop; side <= CZoomEdge::kRight; ++side)
      edges_[static_cast<size_t>(side)] = std::make_unique<CZoomEdge>(static_cast<CZoomEdge::Side>(side));
    timer_.setInterval(kFrameMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
  }
  ~CZoomOverlay() override { --activeOverlays; }

  // The edges show once, at the start, and stay until the end: a window shown while the program ends
  // would call its end off.
  void Start() {
    ShowFrame();
    for (std::unique_ptr<CZoomEdge>& edge : edges_) edge->show();
    timer_.start();
  }

 private:
  void ShowFrame() {
    const std::array<QRect, 4> places = EdgeRects(frames_[current_]);
    const bool whole = places[0] == places[1];
    for (size_t side = 0; side < edges_.size(); ++side) {
      edges_[side]->SetSide(whole ? CZoomEdge::kWhole : static_cast<CZoomEdge::Side>(side));
      edges_[side]->setGeometry(places[side]);
    }
  }

  void Advance() {
    if (++current_ >= frames_.size()) {
      timer_.stop();
      for (std::unique_ptr<CZoomEdge>& edge : edges_) edge->hide();
      deleteLater();
      return;
    }
    ShowFrame();
  }

  std::vector<ZoomBox> frames_;
  size_t current_ = 0;
  std::array<std::unique_ptr<CZoomEdge>, 4> edges_;
  QTimer timer_;
};

bool AnimationOn() { return AppliedWindowOptions.openingAnimation != 0; }

ZoomBox ScreenBox(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

ZoomBox StartBox(bool fromCursor) {
  if (fromCursor) {
    const QPoint at = QCursor::pos();
    return {at.x() - 1, at.y() - 1, at.x() + 1, at.y() + 1};
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize();
  return {0, 0, size.width(), size.height()};
}

}  // namespace

std::vector<ZoomBox> ZoomFrames(const ZoomBox& from, const ZoomBox& to, int n) {
  std::vector<ZoomBox> frames;
  if (n <= 1) return frames;
  const ZoomBox step = {(to.left - from.left) / n, (to.top - from.top) / n, (to.right - from.right) / n,
                        (to.bottom - from.bottom) / n};
  for (int k = 0; k <= n - 2; ++k)
    frames.push_back({from.left + k * step.left, from.top + k * step.top, from.right + k * step.right,
                      from.bottom + k * step.bottom});
  return frames;
}

ZoomBox ZoomCentreBox(const ZoomBox& b) {
  return {b.left + (b.right - b.left) / 2 - 1, b.top + (b.bottom - b.top) / 2 - 1, b.right + (b.left - b.right) / 2 + 1,
          b.bottom + (b.top - b.bottom) / 2 + 1};
}

int ZoomRects(const ZoomBox& from, const ZoomBox& to, int n) {
  std::vector<ZoomBox> frames = ZoomFrames(from, to, n);
  if (frames.empty() || QGuiApplication::primaryScreen() == nullptr) return 0;
  const int count = static_cast<int>(frames.size());
  (new CZoomOverlay(std::move(frames)))->Start();
  return count;
}

int ZoomWindowOpen(QWidget* window, int steps, bool fromCursor) {
  if (window == nullptr || !AnimationOn()) return 0;
  return ZoomRects(StartBox(fromCursor), ScreenBox(window), steps);
}

int ZoomRectOpen(const ZoomBox& box, int steps, bool fromCursor) {
  if (!AnimationOn()) return 0;
  return ZoomRects(StartBox(fromCursor), box, steps);
}

int ZoomWindowClose(QWidget* window, int steps) {
  if (window == nullptr || !AnimationOn() || !window->isVisible()) return 0;
  const ZoomBox box = ScreenBox(window);
  return ZoomRects(box, ZoomCentreBox(box), steps);
}

int ZoomRectClose(const ZoomBox& box, int steps) {
  if (!AnimationOn()) return 0;
  return ZoomRects(box, ZoomCentreBox(box), steps);
}

int ActiveZoomAnimations() { return activeOverlays; }
