/*
 * Scrolls lines of text by drawing them into an off-screen picture that paintEvent copies to the
 * widget. AddLine collects the lines, Start sets position, sway table and timer, and from then on
 * each timer event runs Tick, which moves the origin and redraws.
 */
#include "app/shell/credits_ctrl.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

// Qt then skips clearing the background, so paintEvent has to cover the whole widget.
CCreditsCtrl::CCreditsCtrl(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CCreditsCtrl::AddLine(const std::string& text, int format, const char* face, int height, bool bold,
                           bool underline, bool italic) {
  Line line{text, std::nullopt, format};
  if (face != nullptr) {
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(std::max(height, 1));
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(italic);
    line.font = font;
  }
  lines_.push_back(std::move(line));
}

void CCreditsCtrl::Start(int stepX, int stepY, int interval) {
  step_ = QPoint(stepX, stepY);
  origin_ = QPoint(0, height());
  surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  const int h = std::max(height(), 1);
  sway_.resize(2 * static_cast<size_t>(h));
  // 6.28 is about one full turn, so the table holds two waves. At height 60, entry 0 is 30, entry
  // 30 about -30 and entry 60 about 30 again.
  for (size_t i = 0; i < sway_.size(); ++i) sway_[i] = 30 * std::cos(static_cast<double>(i) * 6.28 / h);
  timer_.start(std::max(interval, 10), this);
}

double CCreditsCtrl::SwayAt(int y) const {
  // Half a height is added so that lines slightly above the top still sway; the table reaches from
  // -height/2 to just under 3/2 of the height.
  const long index = height() / 2 + static_cast<long>(y);
  if (index < 0 || index >= static_cast<long>(sway_.size())) return 0;
  return sway_[static_cast<size_t>(index)];
}

void CCreditsCtrl::Tick() {
  // Keeps a tick that arrives during another from moving the origin twice.
  if (ticking_) return;
  ticking_ = true;
  origin_ += step_;
  Draw();
  update();
  ticking_ = false;
}

void CCreditsCtrl::Draw() {
  // Follows a resize; the sway table keeps its old size until Start runs again.
  if (surface_.size() != size()) surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  surface_.fill(backColor_);
  QPainter painter(&surface_);
  painter.setPen(textColor_);
  int top = origin_.y();
  for (const Line& line : lines_) {
    painter.setFont(line.font ? *line.font : font());
    const QString text = QString::fromStdString(line.text);
    const QRect bounds = painter.boundingRect(QRect(origin_.x(), top, width(), 1), Qt::TextWordWrap | line.format, text);
    // The remaining lines lie lower still. `top` is positive here, so leaving early can't set off
    // the wrap below.
    if (top > height()) break;
    // At least one pixel, so a line without height still moves the next one down.
    const int bottom = top + std::max(bounds.height(), 1);
    if (bottom >= 0) {
      const int shift = wobble_ ? static_cast<int>(SwayAt(top)) : 0;
      painter.drawText(QRect(origin_.x() + shift, top, width(), bounds.height()), Qt::TextWordWrap | line.format, text);
    }
    top = bottom;
  }
  // Every line has left the top: start again from the bottom.
  if (top < 0) origin_ = QPoint(0, height());
}

void CCreditsCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (surface_.isNull()) {
    painter.fillRect(rect(), backColor_);
    return;
  }
  painter.drawImage(0, 0, surface_);
}

void CCreditsCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId())
    Tick();
  else
    QWidget::timerEvent(event);
}
