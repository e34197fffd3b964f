/*
 * Paints the gradient on the area's viewport through an event filter: a paint event works out the
 * row colours from the current height and palette, and a resize asks for a full repaint, since a
 * new height changes the rows' colours.
 */
#include "app/shell/mdi_client.h"

#include <QEvent>
#include <QMdiArea>
#include <QPainter>

std::vector<QRgb> WorkspaceRowColors(int height, QColor workspace) {
  const int rows = std::max(height, 0) + 1;
  // A height of 255 gives 256 rows; a red of 128 then steps by 32768, so row 2 has red 1 and row
  // 255 has 127. The extra row keeps the divisor at 1 or more for a zero or negative height.
  const uint32_t stepRed = static_cast<uint32_t>(workspace.red()) * 65536u / rows;
  const uint32_t stepGreen = static_cast<uint32_t>(workspace.green()) * 65536u / rows;
  const uint32_t stepBlue = static_cast<uint32_t>(workspace.blue()) * 65536u / rows;
  std::vector<QRgb> colors(rows);
  uint32_t red = 0, green = 0, blue = 0;
  for (QRgb& colour : colors) {
    colour = qRgb(static_cast<int>(red >> 16), static_cast<int>(green >> 16), static_cast<int>(blue >> 16));
    red += stepRed;
    green += stepGreen;
    blue += stepBlue;
  }
  return colors;
}

CMDIClientWnd::CMDIClientWnd(QMdiArea* area) : QObject(area), viewport_(area->viewport()) {
  area->setBackground(Qt::NoBrush);
  viewport_->installEventFilter(this);
}

bool CMDIClientWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_) return false;
  if (event->type() == QEvent::Resize) {
    viewport_->update();
  } else if (event->type() == QEvent::Paint) {
    QPainter painter(viewport_);
    const std::vector<QRgb> rows = WorkspaceRowColors(viewport_->height(), viewport_->palette().color(QPalette::Dark));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) painter.fillRect(0, y, viewport_->width(), 1, QColor(rows[y]));
    // True ends the event here; the viewport's own painting would otherwise still run.
    return true;
  }
  return false;
}
