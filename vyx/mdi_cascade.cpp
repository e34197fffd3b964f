#include "vyx/mdi_cascade.h"

#include <algorithm>

QRect CascadeFrameRect(QSize workspace, QSize size, int count, int step) {
  if (workspace.isEmpty()) return QRect(QPoint(0, 0), size);
  const QSize frame = size.boundedTo(workspace).expandedTo(QSize(1, 1));
  const int room = std::min(workspace.width() - frame.width(), workspace.height() - frame.height());
  // The positions that keep the frame inside: 0, step, 2 step ... up to the room left.
  const int places = step > 0 ? std::max(0, room) / step + 1 : 1;
  const int at = (std::max(0, count) % places) * std::max(0, step);
  return QRect(QPoint(at, at), frame);
}
