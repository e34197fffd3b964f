/*
 * Turns a position in a range into lit segments and paints them with fixed-point colour steps.
 * SetRange and SetPos store the position and repaint at once; paintEvent then peels off the
 * frames, clamps the position again, asks ComputeProgressSegments how many segments are lit and
 * draws them from the left. StartFade runs a timer whose ticks raise fadeStep_, which paintEvent
 * subtracts from both ends of the gradient. StopFade ends that on the last tick, in SetRange and
 * on destruction.
 */
#include "vyx/progress.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

#include "vyx/system_look.h"
#include "vyx/vyx_window.h"

namespace {

// The fade's tick; the desktop's shortest timer stands in for the 1 ms the fade asks for.
constexpr int kFadeTickMs = 10;

// One tick of any bar at a time, so that a tick entered again while one is handled does nothing.
bool fadeBusy = false;

}  // namespace

ProgressSegments ComputeProgressSegments(int innerWidth, int innerHeight, int lower, int upper, int position) {
  ProgressSegments segments;
  segments.size = std::max(0, innerHeight);
  if (innerWidth <= 0) return segments;
  // The 2 is the gap after a segment; it also keeps the divisor above zero when the height is 0.
  // An area of 220 x 20 gives 220 / 22 = 10 segments.
  segments.count = innerWidth / (segments.size + 2);
  if (segments.count == 0) return segments;
  // Whole units per segment: 0 to 100 over 10 segments gives 10, so position 35 lights 3. A range
  // of 0 to 5 gives 0 and has to return before the division below.
  const int step = (upper - lower) / segments.count;
  if (step == 0) return segments;
  segments.lit = std::clamp(position / step, 0, segments.count);
  return segments;
}

CVyxProgress::CVyxProgress(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

CVyxProgress::~CVyxProgress() { StopFade(); }

void CVyxProgress::StopFade() {
  if (!fading_) return;
  position_ = lower_;
  fading_ = 0;
  fadeTimer_.stop();
}

void CVyxProgress::SetRange(int lower, int upper) {
  // Comes first because it may move position_ to the old lower bound; the new position is set
  // after it.
  StopFade();
  lower_ = lower;
  upper_ = upper;
  position_ = lower < upper ? lower : upper - 1;
  repaint();
}

void CVyxProgress::SetPos(int position) {
  position_ = position < lower_ ? 0 : std::min(position, upper_ - 1);
  repaint();
}

void CVyxProgress::StartFade() {
  fadeStep_ = 0;
  fading_ = 1;
  fadeTimer_.start(kFadeTickMs, this);
}

bool CVyxProgress::ShowWindow(bool show) {
  const bool wasVisible = isVisible();
  setVisible(show);
  repaint();
  // The strip is two pixels wider than the bar because a Vyx window draws the bar's sunken frame
  // on its own surface.
  if (QWidget* parent = parentWidget()) parent->repaint(geometry().adjusted(-2, -2, 2, 2));
  return wasVisible;
}

void CVyxProgress::timerEvent(QTimerEvent* event) {
  if (event->timerId() != fadeTimer_.timerId()) return QWidget::timerEvent(event);
  if (fadeBusy) return;
  fadeBusy = true;
  ++fadeStep_;
  repaint();
  // With the default end colour of 255 in each channel this holds at step 255, about two and a
  // half seconds after the start.
  if (fading_ && endColor[0] - fadeStep_ <= 0 && endColor[1] - fadeStep_ <= 0 && endColor[2] - fadeStep_ <= 0)
    StopFade();
  fadeBusy = false;
}

WinRect CVyxProgress::InnerRect() const {
  // A bar outside a Vyx window draws the sunken frame that the window would draw around it.
  const int frames = dynamic_cast<CVyxWindow*>(parentWidget()) != nullptr ? 2 : 4;
  // Has to agree with the frames paintEvent peels off: a bar of 228 x 28 outside a Vyx window
  // leaves 4, 4, 224, 24.
  return WinRect{0, 0, width(), height()}.Inflated(-frames, -frames);
}

void CVyxProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  WinRect r{0, 0, width(), height()};
  if (dynamic_cast<CVyxWindow*>(parentWidget()) == nullptr) {
    Draw3dRect(painter, r, GetSysColor(SysColor::kButtonShadow), GetSysColor(SysColor::kButtonHighlight));
    r = r.Inflated(-1, -1);
    Draw3dRect(painter, r, Qt::black, GetSysColor(SysColor::kButtonFace));
    r = r.Inflated(-1, -1);
  }
  for (int i = 0; i < 2; ++i, r = r.Inflated(-1, -1)) Draw3dRect(painter, r, Qt::black, Qt::black);
  painter.setClipRect(r.ToQRect());
  if (lower_ != upper_) {
    // The inner max keeps the clamp's bounds in order when the upper bound lies below the lower
    // one.
    position_ = std::clamp(position_, lower_, std::max(lower_, upper_ - 1));
    int start[3];
    int end[3];
    for (int c = 0; c < 3; ++c) {
      start[c] = std::max(0, startColor[c] - (fading_ ? fadeStep_ : 0));
      end[c] = std::max(0, endColor[c] - (fading_ ? fadeStep_ : 0));
    }
    const ProgressSegments segments = ComputeProgressSegments(r.Width(), r.Height(), lower_, upper_, position_);
    if (segments.lit > 0) {
      // 16.16 steps from the start colour toward the end colour, one per segment.
      int colour[3];
      int increment[3];
      for (int c = 0; c < 3; ++c) {
        colour[c] = start[c] * 65536;
        // From 0 to 255 over 10 segments the step is 25.5 in 16.16, so the second segment shows
        // 25. A lit segment implies a count above zero.
        increment[c] = ((end[c] - start[c]) * 65536) / segments.count;
      }
      int x = r.left;
      for (int k = 0; k < segments.lit; ++k) {
        painter.fillRect(QRect(x, r.top, segments.size, r.Height()),
                         QColor(std::clamp(colour[0] >> 16, 0, 255), std::clamp(colour[1] >> 16, 0, 255),
                                std::clamp(colour[2] >> 16, 0, 255)));
        painter.fillRect(QRect(x + segments.size, r.top, 2, r.Height()), Qt::black);
        x += segments.size + 2;
        for (int c = 0; c < 3; ++c) colour[c] += increment[c];
      }
      // Steps back over the last gap, so the black fill below starts right after the last lit
      // segment: three segments of 20 from x = 4 leave x at 70 and the fill at 68.
      r.left = x - 2;
    }
  }
  painter.fillRect(r.ToQRect(), Qt::black);
}
