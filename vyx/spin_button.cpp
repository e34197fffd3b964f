#include "vyx/spin_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>

#include "vyx/control_paint.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/vyx_window.h"

namespace {

// Holding an arrow steps again after a pause, then at a steady rate.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 60;

}  // namespace

CVyxSpinButton::CVyxSpinButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(VyxCursor(kPointingHandCursor));
}

void CVyxSpinButton::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  ranged_ = true;
  position_ = Clamp(position_);
  if (buddy_ != nullptr) buddy_->SetSpinRange(lower_, upper_);
}

void CVyxSpinButton::GetRange(int* lower, int* upper) const {
  *lower = lower_;
  *upper = upper_;
}

int CVyxSpinButton::Clamp(int position) const {
  return std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_));
}

void CVyxSpinButton::SetPos(int position) {
  position_ = Clamp(position);
  // The edit shows the position unless it shows that number already: an edit with bounds of its own keeps
  // a number beyond the spin's, and a decimal field its fraction.
  if (buddy_ == nullptr || (!buddy_->text().isEmpty() && buddy_->GetInt() == position)) return;
  buddy_->SetInt(buddy_->Range() ? position : position_);
}

int CVyxSpinButton::GetPos() const { return buddy_ != nullptr ? Clamp(buddy_->GetInt()) : position_; }

void CVyxSpinButton::SetBuddy(CVyxEdit* edit) {
  buddy_ = edit;
  // The edit is held to the window's range, never to the spin's default one before that arrives.
  if (buddy_ != nullptr && ranged_) buddy_->SetSpinRange(lower_, upper_);
}

void CVyxSpinButton::Step(int direction) {
  const int toward = upper_ >= lower_ ? direction : -direction;
  const int from = GetPos();
  const int to = Clamp(from + toward);
  if (to == from) return;
  SetPos(to);
  if (CVyxListener* window = ParentListener(this)) window->OnValueChanged(this);
}

void CVyxSpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  held_ = event->position().y() < height() / 2.0 ? 1 : -1;
  update();
  Step(held_);
  repeat_.start(kFirstRepeatMs, this);
}

void CVyxSpinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  held_ = 0;
  repeat_.stop();
  update();
}

void CVyxSpinButton::timerEvent(QTimerEvent* event) {
  if (event->timerId() != repeat_.timerId()) return QWidget::timerEvent(event);
  if (held_ == 0) return repeat_.stop();
  repeat_.start(kRepeatMs, this);
  Step(held_);
}

void CVyxSpinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor face = GetSysColor(SysColor::kButtonFace);
  const QColor highlight = GetSysColor(SysColor::kButtonHighlight);
  const QColor shadow = GetSysColor(SysColor::kButtonShadow);
  const int half = height() / 2;
  const WinRect halves[2] = {{0, 0, width(), half}, {0, half, width(), height()}};
  for (int i = 0; i < 2; ++i) {
    const WinRect& r = halves[i];
    const bool down = held_ == (i == 0 ? 1 : -1);
    painter.fillRect(r.ToQRect(), face);
    Draw3dRect(painter, r, down ? shadow : highlight, down ? highlight : Qt::black);
    Draw3dRect(painter, r.Inflated(-1, -1), down ? shadow : face, down ? face : shadow);
    // A small triangle pointing up or down in the middle of the half.
    const int cx = (r.left + r.right) / 2 + (down ? 1 : 0);
    const int cy = (r.top + r.bottom) / 2 + (down ? 1 : 0);
    const int size = std::max(1, std::min(r.Width() / 4, r.Height() / 3));
    QPolygon arrow;
    if (i == 0)
      arrow << QPoint(cx - size, cy + size / 2) << QPoint(cx + size, cy + size / 2) << QPoint(cx, cy - size / 2 - 1);
    else
      arrow << QPoint(cx - size, cy - size / 2) << QPoint(cx + size, cy - size / 2) << QPoint(cx, cy + size / 2 + 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? GetSysColor(SysColor::kButtonText) : shadow);
    painter.drawPolygon(arrow);
  }
}
