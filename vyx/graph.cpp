/*
 * Draws several integer series over one pair of axes, using an image kept between paints. Changes
 * to the data or mode clear drawnValid_, and paintEvent rebuilds the image when it is invalid or
 * its size differs from the widget's; otherwise it only copies it to the screen. All visible
 * series share one vertical scale, taken from their stored maxima, so those must be current before
 * drawing.
 */
#include "vyx/graph.h"

#include <QPainter>

#include <algorithm>

namespace {

// Starts at 0, so an empty or wholly negative series has maximum 0.
int MaximumOf(const std::vector<int>& values) {
  int maximum = 0;
  for (int v : values) maximum = std::max(maximum, v);
  return maximum;
}

}  // namespace

CVyxGraph::CVyxGraph(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// A negative count gives an empty series. The returned index is what SetValue and ShowSeries
// expect; no repaint is requested here.
int CVyxGraph::AddSeries(int count, const QColor& colour, int visible) {
  Series series;
  series.values.assign(static_cast<size_t>(std::max(0, count)), 0);
  series.colour = colour;
  series.visible = visible;
  series_.push_back(std::move(series));
  drawnValid_ = false;
  return static_cast<int>(series_.size()) - 1;
}

void CVyxGraph::Invalidate(bool redraw) {
  drawnValid_ = false;
  if (redraw) update();
}

void CVyxGraph::SetValue(int series, int index, int value, bool redraw) {
  if (series < 0 || series >= static_cast<int>(series_.size())) return;
  Series& s = series_[static_cast<size_t>(series)];
  if (index < 0 || index >= static_cast<int>(s.values.size())) return;
  int& slot = s.values[static_cast<size_t>(index)];
  if (slot == value) return;
  const bool grew = value > slot;
  slot = value;
  // A larger value can only raise the maximum, but a lowered one may have been the maximum itself:
  // changing 9 to 3 in {5, 9} needs a scan to find 5.
  s.maximum = grew ? std::max(s.maximum, value) : MaximumOf(s.values);
  // A hidden series still invalidates the image but requests no repaint.
  Invalidate(redraw && s.visible);
}

int CVyxGraph::VisibleScale() const {
  int scale = 0;
  for (const Series& s : series_)
    if (s.visible) scale = std::max(scale, s.maximum);
  return scale;
}

void CVyxGraph::ShowSeries(int series, int visible, bool redraw) {
  if (series < 0 || series >= static_cast<int>(series_.size())) return;
  Series& s = series_[static_cast<size_t>(series)];
  if (s.visible == visible) return;
  s.visible = visible;
  if (!redraw || !visible) return Invalidate(redraw);
  scale_ = VisibleScale();
  s.maximum = MaximumOf(s.values);
  if (s.maximum > scale_ || !drawnValid_) return Invalidate(true);
  QPainter painter(&drawn_);
  DrawSeries(painter, s);
  update();
}

void CVyxGraph::SetLineMode(int mode, bool redraw) {
  if (mode == lineMode_) return;
  lineMode_ = mode;
  Invalidate(redraw);
}

void CVyxGraph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the plot area is updated; paintEvent notices the new size by itself.
  plot_ = WinRect{0, 0, width(), height()}.Inflated(-margin, -margin);
}

// With a plot 200 wide and 100 high, four values stand 50 pixels apart, and at scale 50 the value
// 20 rises 40 pixels above the axis.
void CVyxGraph::DrawSeries(QPainter& painter, const Series& series) const {
  const int count = static_cast<int>(series.values.size());
  if (count == 0) return;
  const float xs = static_cast<float>(plot_.Width()) / static_cast<float>(count);
  // With nothing above 0 to scale to, every value sits on the axis.
  const float ys = scale_ > 0 ? static_cast<float>(plot_.Height()) / static_cast<float>(scale_) : 0.0f;
  auto top = [&](int i) { return static_cast<int>(static_cast<float>(plot_.bottom) - static_cast<float>(series.values[static_cast<size_t>(i)]) * ys); };
  auto left = [&](int i) { return static_cast<int>(static_cast<float>(plot_.left) + static_cast<float>(i) * xs); };
  if (lineMode_) {
    painter.setPen(series.colour);
    // The line starts in the axis corner, so its first stroke climbs straight up the left edge to
    // the first value.
    QPoint from(plot_.left, plot_.bottom);
    for (int i = 0; i < count; ++i) {
      const QPoint to(left(i), top(i));
      painter.drawLine(from, to);
      from = to;
    }
  } else {
    for (int i = 0; i < std::min(count, 256); ++i) {
      const int y = top(i);
      // Both corners are inclusive: each bar ends one pixel before the next begins and one above
      // the bottom axis.
      painter.fillRect(QRect(QPoint(left(i), y), QPoint(left(i + 1) - 1, plot_.bottom - 1)), series.colour);
    }
  }
}

void CVyxGraph::paintEvent(QPaintEvent*) {
  if (!drawnValid_ || drawn_.size() != size()) {
    drawn_ = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&drawn_);
    painter.fillRect(drawn_.rect(), background);
    // Must precede the drawing, since DrawSeries reads scale_.
    scale_ = VisibleScale();
    for (const Series& s : series_)
      if (s.visible) DrawSeries(painter, s);
    // The axes come last so that no series covers them.
    painter.setPen(axisColor);
    painter.drawLine(plot_.left, plot_.top, plot_.left, plot_.bottom);
    painter.drawLine(plot_.left, plot_.bottom, plot_.right, plot_.bottom);
    drawnValid_ = true;
    ++fullDraws_;
  }
  QPainter screen(this);
  screen.drawImage(0, 0, drawn_);
}
