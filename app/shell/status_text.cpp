/*
 * Paints one line of text, shortened with an ellipsis when it is wider than the pane.
 */
#include "app/shell/status_text.h"

#include <QPainter>

CStatusText::CStatusText(QWidget* parent) : QWidget(parent) {}

void CStatusText::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  ++repaints_;
  // Unlike update, repaint paints before returning, so the new text shows even while the caller
  // keeps the event loop busy.
  repaint();
}

void CStatusText::SetLeftAligned() {
  format_ = kStatusTextLeft;
  update();
}

void CStatusText::SetCentred() {
  format_ = kStatusTextCentre;
  update();
}

void CStatusText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  // The parent's font is read at each paint, so a later change to it is picked up.
  painter.setFont(parentWidget() != nullptr ? parentWidget()->font() : font());
  painter.setPen(palette().buttonText().color());
  const int alignment = Qt::AlignVCenter | (format_ == kStatusTextCentre ? Qt::AlignHCenter : Qt::AlignLeft);
  painter.drawText(rect(), alignment | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(QString::fromStdString(text_), Qt::ElideRight, width()));
}
