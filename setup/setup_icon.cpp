/*
 * Paints the setup's icon with vector shapes at any requested size and bundles three sizes into
 * one QIcon.
 */
#include "setup/setup_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap SetupIconPixmap(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined, and the rounded corners stay unpainted.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Coordinates are on a 32-unit grid; at size 48 one unit is 1.5 pixels.
  const qreal s = size / 32.0;
  QLinearGradient back(0, 0, 0, size);
  back.setColorAt(0, QColor(0, 96, 160));
  back.setColorAt(1, QColor(0, 32, 64));
  painter.setBrush(back);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 5 * s, 5 * s);
  // The box.
  painter.setBrush(QColor(230, 190, 110));
  painter.drawRect(QRectF(7 * s, 17 * s, 18 * s, 10 * s));
  painter.setBrush(QColor(190, 140, 70));
  painter.drawRect(QRectF(7 * s, 17 * s, 18 * s, 3 * s));
  // The arrow into it.
  QPainterPath arrow;
  arrow.moveTo(13 * s, 4 * s);
  arrow.lineTo(19 * s, 4 * s);
  arrow.lineTo(19 * s, 11 * s);
  arrow.lineTo(23 * s, 11 * s);
  // The tip at 19 reaches past the box's top edge at 17, so the arrow is painted last.
  arrow.lineTo(16 * s, 19 * s);
  arrow.lineTo(9 * s, 11 * s);
  arrow.lineTo(13 * s, 11 * s);
  arrow.closeSubpath();
  painter.setBrush(Qt::white);
  painter.drawPath(arrow);
  return pixmap;
}

QIcon SetupIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) icon.addPixmap(SetupIconPixmap(size));
  return icon;
}
