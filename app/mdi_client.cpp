/*
 * Paints the MDI workspace as a vertical gradient, one filled line per row, with colours worked
 * out anew at each paint.
 */
#include "app/mdi_client.h"

#include <QPainter>
#include <QResizeEvent>

std::vector<QRgb> WorkspaceRowColors(int height, QColor workspace) {
  // A negative height counts as 0, so there is at least one row to divide by.
  const int rows = std::max(height, 0) + 1;
  // For red 128 and height 255 the step is 128 * 65536 / 256 = 32768, half a level: row 2 has red
  // 1 and row 255 has 127.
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

CMDIClientWnd::CMDIClientWnd(QWidget* parent) : QMdiArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setBackground(Qt::NoBrush);
}

void CMDIClientWnd::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const std::vector<QRgb> rows = WorkspaceRowColors(viewport()->height(), palette().color(QPalette::Dark));
  const int width = viewport()->width();
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) painter.fillRect(0, y, width, 1, QColor(rows[y]));
}

void CMDIClientWnd::resizeEvent(QResizeEvent* event) {
  QMdiArea::resizeEvent(event);
  // The steps depend on the height, so a resize changes old rows too.
  viewport()->update();
}
