#include "vyx/zoom_animation.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "picture/options.h"

namespace {

constexpr int kFrameMilliseconds = 10;
int activeOverlays = 0;

// The two nested outlines of a frame, in the overlay's coordinates: the only pixels a frame shows.
QRegion OutlineRegion(const ZoomBox& f, const QPoint& origin) {
  const QRect outer = QRect(QPoint(f.left, f.top) - origin, QPoint(f.right, f.bottom) - origin).normalized();
  const QRect inner = outer.adjusted(2, 2, -2, -2);
  return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
}

// A frameless, input-transparent window over the screen that shows one frame at a time. The window is
// shaped to the frame's outlines and repaints only them: a see-through window the size of the screen
// would be cleared and painted whole for every frame (and shows black where no compositor blends it).
class CZoomOverlay : public QWidget {
 public:
  explicit CZoomOverlay(std::vector<ZoomBox> frames)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip |
                             Qt::WindowTransparentForInput),
        frames_(std::move(frames)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoSystemBackground);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) setGeometry(screen->virtualGeometry());
    ++activeOverlays;
    timer_.setInterval(kFrameMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
  }
  ~CZoomOverlay() override { --activeOverlays; }

  void Start() {
    ShowFrame();
    show();
    timer_.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (current_ >= frames_.size()) return;
    QPainter painter(this);
    const ZoomBox& f = frames_[current_];
    const QPoint origin = geometry().topLeft();
    // Two nested outlines, dark over light so they show on any background.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(QPoint(f.left, f.top) - origin, QPoint(f.right, f.bottom) - origin));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRect(QPoint(f.left + 1, f.top + 1) - origin, QPoint(f.right - 1, f.bottom - 1) - origin));
  }

 private:
  void ShowFrame() {
    const QRegion outline = OutlineRegion(frames_[current_], geometry().topLeft());
    setMask(outline);
    update(outline);
  }

  void Advance() {
    if (++current_ >= frames_.size()) {
      timer_.stop();
      close();
      return;
    }
    ShowFrame();
  }

  std::vector<ZoomBox> frames_;
  size_t current_ = 0;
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
