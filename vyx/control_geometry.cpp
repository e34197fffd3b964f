/*
 * Works out pixel rectangles from sizes and font metrics alone, so no widget is needed to ask
 * where something is drawn.
 */
#include "vyx/control_geometry.h"

#include <QFontMetrics>

QRect SeparatorStrip(QSize line) {
  if (line.width() < line.height()) return QRect(line.width() / 2 - 1, 0, 2, line.height());
  return QRect(0, line.height() / 2 - 1, line.width(), 2);
}

std::vector<QRect> GroupFrameLines(QSize box, QSize gap, int titleWidth) {
  // The right and bottom edges sit on the last two columns and rows, so that both colours show.
  const int r = box.width() - 2;
  const int b = box.height() - 2;
  const int ym = gap.height() / 2;
  const int g = gap.width();
  const int afterTitle = g + titleWidth + 2;
  std::vector<QRect> lines = {QRect(0, b, r + 1, 1), QRect(0, ym, 1, b + 1 - ym), QRect(r, ym, 1, b + 1 - ym)};
  if (g > 1) lines.emplace_back(0, ym, g - 1, 1);
  // In a box 100 wide with g 9 and a title 40 wide, r is 98 and this piece starts at 51 and is 48
  // wide. A title that reaches the right edge leaves no piece.
  if (afterTitle < r + 1) lines.emplace_back(afterTitle, ym, r + 1 - afterTitle, 1);
  return lines;
}

QSize GroupTitleGap(const QFontMetrics& metrics) {
  return QSize(3 * metrics.horizontalAdvance(QLatin1Char(' ')), metrics.height());
}

int LabelTextFlags(int alignment) { return Qt::TextWordWrap | Qt::AlignTop | Qt::TextShowMnemonic | alignment; }

QRect LabelTextRect(const QFontMetrics& metrics, QSize label, const QString& text, int alignment) {
  // The huge height leaves the wrapped text room for all its lines, so the extent is its full
  // height.
  const QRect extent = metrics.boundingRect(QRect(0, 0, label.width(), 1 << 20), LabelTextFlags(alignment), text);
  return QRect(extent.left(), label.height() / 2 - extent.height() / 2 - 1, extent.width(), extent.height());
}
