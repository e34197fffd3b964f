/*
 * Keeps a number, its colour and an optional edit in step. Mouse input and typed text both end in
 * value, after which UpdateColor must run before the repaint, since painting uses the stored
 * colour. Painting also records the three zones that CursorAt reads, so the cursor matches the
 * split last drawn.
 */
#include "vyx/gauge.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/vyx_window.h"

namespace {

// The split's half width: the zones keep this far from it.
constexpr int kSplitMargin = 4;

}  // namespace

CVyxGauge::CVyxGauge(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  UpdateColor();
}

void CVyxGauge::SetRange(int minimum, int maximum, bool redraw) {
  minimum_ = minimum;
  maximum_ = maximum;
  UpdateColor();
  if (redraw) repaint();
}

// The edit's present number is adopted at once; passing null stops further writes to an edit.
void CVyxGauge::LinkEdit(CVyxEdit* edit) {
  edit_ = edit;
  if (edit_ == nullptr) return;
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this] { FollowEdit(); });
  FollowEdit();
}

void CVyxGauge::UpdateColor() {
  // An empty range keeps the start colour.
  const float span = static_cast<float>(maximum_ - minimum_);
  // Each channel moves linearly: from 0 to 200 over a range of 0 to 100, value 25 gives 50. Values
  // outside the range extrapolate, so the result is held within a byte.
  for (int c = 0; c < 3; ++c) {
    float v = startColor[c];
    if (span != 0.0f)
      v = static_cast<float>(startColor[c]) +
          static_cast<float>(endColor[c] - startColor[c]) / span * static_cast<float>(value - minimum_);
    current_[c] = v < 0.0f ? 0 : v > 255.0f ? 255 : static_cast<uint8_t>(v);
  }
}

// For a range of 0 to 100 in an inner rectangle starting at 2 and 200 wide, value 25 splits at 2 +
// 50 = 52.
int CVyxGauge::SplitOf(const WinRect& inner) const {
  if (maximum_ == minimum_) return inner.left;
  const double step = static_cast<double>(inner.Width()) / (maximum_ - minimum_);
  return inner.left + static_cast<int>(step * (value - minimum_));
}

// At width 200 and range 0 to 100, x 51 gives 25.5 and truncates to 25. A drag can leave the
// widget, so x 250 is clamped to 100; min and max also allow a reversed range.
int CVyxGauge::ValueAt(int x) const {
  const double perPixel = width() > 0 ? static_cast<double>(maximum_ - minimum_) / width() : 0.0;
  const double v = std::trunc(minimum_ + x * perPixel);
  return static_cast<int>(std::clamp(v, static_cast<double>(std::min(minimum_, maximum_)),
                                     static_cast<double>(std::max(minimum_, maximum_))));
}

int CVyxGauge::CursorAt(QPoint at) const {
  if (barZone_.Contains(at.x(), at.y()) || restZone_.Contains(at.x(), at.y())) return kPointingHandCursor;
  if (splitZone_.Contains(at.x(), at.y())) return 0;
  return -1;
}

void CVyxGauge::SetFromMouse(int x) {
  value = ValueAt(x);
  UpdateColor();
  repaint();
  // Written last: the text change calls FollowEdit, which finds the number equal to value and
  // stops.
  if (edit_ != nullptr) edit_->SetInt(value);
}

// Typing 150 in a range of 0 to 100 sets 100 and rewrites the edit. busy_ keeps that rewrite from
// entering here again.
void CVyxGauge::FollowEdit() {
  if (busy_ || edit_ == nullptr) return;
  busy_ = true;
  const int typed = edit_->GetInt();
  if (typed != value) {
    value = std::clamp(typed, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    UpdateColor();
    repaint();
    edit_->SetInt(value);
  }
  busy_ = false;
}

void CVyxGauge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SetFromMouse(static_cast<int>(event->position().x()));
  QWidget::mousePressEvent(event);
}

void CVyxGauge::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    setCursor(Qt::SplitHCursor);
    SetFromMouse(static_cast<int>(event->position().x()));
  } else {
    const int cursor = CursorAt(event->position().toPoint());
    if (cursor > 0)
      setCursor(VyxCursor(cursor));
    else if (cursor == 0)
      setCursor(Qt::SplitHCursor);
    else
      unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void CVyxGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const WinRect client{0, 0, width(), height()};
  Draw3dRect(painter, client, Qt::black, Qt::black);
  Draw3dRect(painter, client.Inflated(-1, -1), Qt::black, Qt::black);
  const WinRect inner = client.Inflated(-2, -2);
  painter.setClipRect(inner.ToQRect());
  const int split = SplitOf(inner);
  // Colours are stored blue, green, red, hence the reversed indices.
  painter.fillRect(QRect(inner.left, inner.top, split - inner.left, inner.Height()),
                   QColor(current_[2], current_[1], current_[0]));
  painter.fillRect(QRect(split, inner.top, inner.right - split, inner.Height()), Qt::black);
  // A split at 52 ends the bar zone at 48 and starts the rest at 56.
  barZone_ = {inner.left, inner.top, split - kSplitMargin, inner.bottom};
  restZone_ = {split + kSplitMargin, inner.top, inner.right, inner.bottom};
  splitZone_ = {split - kSplitMargin, inner.top, split + kSplitMargin, inner.bottom};
}
