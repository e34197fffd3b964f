/*
 * Shows one square frame at a time from a horizontal image strip. Open loads the strip and counts
 * its frames, a timer advances the frame number, and paintEvent cuts that frame out.
 */
#include "app/shell/status_animation.h"

#include <QPainter>
#include <QTimerEvent>

#include "app/shell/program_resources.h"

namespace {
constexpr int kFrameSize = 28;
constexpr int kFrameMilliseconds = 90;
}  // namespace

CStatusAnimation::CStatusAnimation(QWidget* parent) : QWidget(parent) {}

bool CStatusAnimation::Open(int resourceId) {
  // Remembered before the timer stops, so that a running animation goes on with the new strip.
  const bool playing = IsPlaying();
  timer_.stop();
  strip_ = LoadProgramImage(resourceId);
  resource_ = resourceId;
  // Whole frames count: a strip 100 wide gives 3.
  frames_ = strip_.isNull() ? 0 : strip_.width() / kFrameSize;
  frame_ = 0;
  if (playing) Play();
  update();
  return frames_ > 0;
}

void CStatusAnimation::Play() {
  if (frames_ > 0) timer_.start(kFrameMilliseconds, this);
}

void CStatusAnimation::Stop() {
  timer_.stop();
  frame_ = 0;
  update();
}

void CStatusAnimation::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  // The division is by a nonzero count because Play starts the timer only when there are frames.
  frame_ = (frame_ + 1) % frames_;
  update();
}

void CStatusAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  if (frames_ > 0) painter.drawImage(QPoint(0, 0), strip_, QRect(frame_ * kFrameSize, 0, kFrameSize, kFrameSize));
}
