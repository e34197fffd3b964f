// Checks for a cursor drawn by the program itself: a 32 x 32 picture whose pixels are opaque or clear, with
// dark and light pixels (it shows on light and dark pictures alike), the picture under it visible around the
// shape, and its hot spot on the drawing or surrounded by it (as a lens surrounds its centre).
#pragma once

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

namespace testsupport {

// Whether the drawing surrounds a point along its row and column.
inline bool EnclosedByDrawing(const QImage& image, QPoint at) {
  bool left = false, right = false, up = false, down = false;
  for (int x = 0; x < image.width(); ++x)
    if (qAlpha(image.pixel(x, at.y())) != 0) (x < at.x() ? left : right) = true;
  for (int y = 0; y < image.height(); ++y)
    if (qAlpha(image.pixel(at.x(), y)) != 0) (y < at.y() ? up : down) = true;
  return left && right && up && down;
}

inline ::testing::AssertionResult IsOwnCursorPicture(const QCursor& cursor) {
  if (cursor.shape() != Qt::BitmapCursor) return ::testing::AssertionFailure() << "not a picture: shape " << cursor.shape();
  const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.size() != QSize(32, 32))
    return ::testing::AssertionFailure() << "size " << image.width() << " x " << image.height();
  const QPoint hot = cursor.hotSpot();
  if (!image.rect().contains(hot)) return ::testing::AssertionFailure() << "hot spot " << hot.x() << "," << hot.y() << " outside";
  int dark = 0, light = 0, clear = 0;
  bool drawnAtHotSpot = false;
  for (int y = 0; y < 32; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < 32; ++x) {
      if (qAlpha(row[x]) == 0) {
        ++clear;
        continue;
      }
      if (qAlpha(row[x]) != 255) return ::testing::AssertionFailure() << "half-clear pixel at " << x << "," << y;
      qGray(row[x]) < 64 ? ++dark : qGray(row[x]) > 192 ? ++light : 0;
      if (std::abs(x - hot.x()) <= 1 && std::abs(y - hot.y()) <= 1) drawnAtHotSpot = true;
    }
  }
  if (dark < 8 || light < 8) return ::testing::AssertionFailure() << dark << " dark and " << light << " light pixels";
  if (clear < 32 * 32 / 3) return ::testing::AssertionFailure() << "only " << clear << " clear pixels";
  if (!drawnAtHotSpot && !EnclosedByDrawing(image, hot))
    return ::testing::AssertionFailure() << "nothing drawn at or around the hot spot";
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
