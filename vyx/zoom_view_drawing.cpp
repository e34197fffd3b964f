/*
 * Both picture painters cut the requested area down to where the picture lies, build an image of
 * just that part with RenderArea, and draw it at the part's own corner. RenderArea takes the full
 * rectangle's origin, not the part's, so pixel choice does not depend on how a repaint is split.
 * ZoomViewShift compares two laid-out views to tell whether shown pixels can be moved instead.
 */
#include "vyx/zoom_view_drawing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture/picture.h"

namespace {

// Window pixel (x, y) of `area` shows picture pixel (sourceX + (x - originX) x 256 / zoom, likewise
// down), clamped to the picture.
QImage RenderArea(const CPicture& picture, const QRect& area, int originX, int originY, int sourceX, int sourceY,
                  int zoom) {
  QImage image(area.size(), QImage::Format_RGB32);
  if (image.isNull()) return image;  // no memory for it: the area is left unpainted
  const int width = area.width();
  const int pictureWidth = picture.GetWidth();
  const int pictureHeight = picture.GetHeight();
  // Byte offsets into a row, three per pixel, worked out once because they are the same for each
  // row. At zoom 512 from column 0 they run 0, 0, 3, 3; at zoom 64 they run 0, 12, 24.
  std::vector<int> columns(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    const int64_t offset = static_cast<int64_t>(area.x() + i - originX) * 256 / zoom;
    columns[static_cast<size_t>(i)] = 3 * std::clamp(static_cast<int>(sourceX + offset), 0, pictureWidth - 1);
  }
  int previous = -1;
  for (int row = 0; row < area.height(); ++row) {
    const int64_t offset = static_cast<int64_t>(area.y() + row - originY) * 256 / zoom;
    const int sourceRow = std::clamp(static_cast<int>(sourceY + offset), 0, pictureHeight - 1);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
    // When enlarged, neighbouring rows show the same picture row, so the finished one is copied.
    // Starting previous at -1, which no clamped row equals, keeps row - 1 valid here.
    if (sourceRow == previous) {
      std::memcpy(out, image.constScanLine(row - 1), sizeof(QRgb) * static_cast<size_t>(width));
      continue;
    }
    const uint8_t* in = picture.GetRow(sourceRow);
    for (int i = 0; i < width; ++i) {
      const uint8_t* p = in + columns[static_cast<size_t>(i)];
      out[i] = 0xFF000000u | (static_cast<QRgb>(p[2]) << 16) | (static_cast<QRgb>(p[1]) << 8) | p[0];
    }
    previous = sourceRow;
  }
  return image;
}

}  // namespace

void FillChecker(QPainter& painter, const QRect& area) {
  // A two-by-two tile repeated from the painter's origin, so that any part paints what the whole would.
  QImage tile(2, 2, QImage::Format_RGB32);
  const QRgb dark = qRgb(0, 0, 0), light = qRgb(0, 128, 128);
  tile.setPixel(0, 0, dark);
  tile.setPixel(1, 0, light);
  tile.setPixel(0, 1, light);
  tile.setPixel(1, 1, dark);
  painter.fillRect(area, QBrush(tile));
}

void DrawZoomedPicture(QPainter& painter, const ZoomView& view, const CPicture& pixels, const QRect& area) {
  // The zoom is a divisor in RenderArea, so zero must not get through.
  if (!pixels.HasPixels() || view.zoom <= 0) return;
  const QRect part = view.target.ToQRect() & area;
  if (part.isEmpty()) return;
  painter.drawImage(part.topLeft(), RenderArea(pixels, part, view.target.left, view.target.top, view.source.left,
                                               view.source.top, view.zoom));
}

void DrawPictureRect(QPainter& painter, const CPicture& picture, QPoint origin, const QRect& area) {
  if (!picture.HasPixels()) return;
  const QRect part = QRect(origin, QSize(picture.GetWidth(), picture.GetHeight())) & area;
  if (part.isEmpty()) return;
  painter.drawImage(part.topLeft(), RenderArea(picture, part, origin.x(), origin.y(), 0, 0, 256));
}

bool ZoomViewShift(const ZoomView& before, const ZoomView& after, int* dx, int* dy) {
  if (before.picture != after.picture || before.zoom != after.zoom || before.zoom <= 0 ||
      !(before.client == after.client) || !(before.target == after.target) || !(before.visible == after.visible))
    return false;
  // The move is kept in 1/256 window pixels until it is known to be whole. At zoom 64, a source
  // going from 100 to 104 gives -256, a move of -1; going to 101 gives -64 and is refused.
  const int moveX = (before.source.left - after.source.left) * before.zoom;
  const int moveY = (before.source.top - after.source.top) * before.zoom;
  if (moveX % 256 != 0 || moveY % 256 != 0 || (moveX == 0 && moveY == 0)) return false;
  *dx = moveX / 256;
  *dy = moveY / 256;
  // A move as large as the visible part leaves no old pixel to reuse.
  return std::abs(*dx) < after.visible.Width() && std::abs(*dy) < after.visible.Height();
}
