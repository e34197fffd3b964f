/*
 * Carries pixels between Qt images and pictures, whose rows are blue, green, red bytes with alpha
 * in a separate plane. Screen capture and bitmap resources both go through the one
 * image-to-picture conversion, and the ARGB copy builds on the opaque one. Painting instead wraps
 * the picture's own memory in an image and flips it. Failures come back as false, 0 or a null
 * result.
 */
#include "vyx/picture_bitmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cstring>
#include <string>

#include "picture/bmp_writer.h"
#include "picture/file_helpers.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "picture/picture.h"
#include "picture/progress.h"

bool BitmapToPicture(CPicture* picture, const QImage* bitmap) {
  if (picture == nullptr || bitmap == nullptr || bitmap->isNull()) return false;
  const int width = bitmap->width();
  const int height = bitmap->height();
  if (!picture->Create(width, height)) return false;
  const int depth = bitmap->depth();
  const QImage::Format format = bitmap->format();
  for (int y = 0; y < height; ++y) {
    const uchar* source = bitmap->constScanLine(y);
    uint8_t* row = picture->GetRow(y);
    if (format == QImage::Format_RGB16 || format == QImage::Format_RGB555) {
      const bool layout565 = format == QImage::Format_RGB16;
      // Channels are widened by shifting alone, so the low bits stay 0: full five-bit red 31
      // becomes 248, not 255, and full six-bit green 63 becomes 252.
      for (int x = 0; x < width; ++x, row += 3) {
        uint16_t f;
        std::memcpy(&f, source + 2 * x, 2);
        if (layout565) {
          row[2] = static_cast<uint8_t>(((f >> 11) & 31) << 3);
          row[1] = static_cast<uint8_t>(((f >> 5) & 63) << 2);
        } else {
          row[2] = static_cast<uint8_t>(((f >> 10) & 31) << 3);
          row[1] = static_cast<uint8_t>(((f >> 5) & 31) << 3);
        }
        row[0] = static_cast<uint8_t>((f & 31) << 3);
      }
    } else if (format == QImage::Format_BGR888) {
      // The byte order already matches the picture's. Only the pixels' own bytes are copied,
      // because a Qt scan line may end in padding.
      std::memcpy(row, source, 3u * static_cast<size_t>(width));
    } else if (depth == 32 && format != QImage::Format_RGBX8888 && format != QImage::Format_RGBA8888 &&
               format != QImage::Format_RGBA8888_Premultiplied) {
      // 0xAARRGGBB words: blue, green, red as the first three bytes of every pixel.
      for (int x = 0; x < width; ++x, row += 3) {
        const QRgb pixel = reinterpret_cast<const QRgb*>(source)[x];
        row[0] = static_cast<uint8_t>(qBlue(pixel));
        row[1] = static_cast<uint8_t>(qGreen(pixel));
        row[2] = static_cast<uint8_t>(qRed(pixel));
      }
    } else {
      // Slower, but QImage::pixel resolves colour tables and the other byte orders, including the
      // RGBA layouts kept out of the branch above.
      for (int x = 0; x < width; ++x, row += 3) {
        const QRgb pixel = bitmap->pixel(x, y);
        row[0] = static_cast<uint8_t>(qBlue(pixel));
        row[1] = static_cast<uint8_t>(qGreen(pixel));
        row[2] = static_cast<uint8_t>(qRed(pixel));
      }
    }
  }
  return true;
}

// A missing resource returns before the picture is touched.
int LoadBitmapPicture(CPicture* picture, int id) {
  QImage bitmap(QString(":/bitmaps/%1.bmp").arg(id));
  if (bitmap.isNull()) return 0;
  return BitmapToPicture(picture, &bitmap) ? 1 : 0;
}

int PictureToBitmap(const CPicture* picture, QImage* bitmap) {
  if (picture == nullptr || !picture->HasPixels() || bitmap == nullptr) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  QImage made(width, height, QImage::Format_RGB32);
  if (made.isNull()) return 0;  // no memory for it: the bitmap stays as it was
  *bitmap = std::move(made);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = picture->GetRow(y);
    QRgb* target = reinterpret_cast<QRgb*>(bitmap->scanLine(y));
    // qRgb sets alpha to 255, which makes the copy opaque.
    for (int x = 0; x < width; ++x, row += 3) target[x] = qRgb(row[2], row[1], row[0]);
  }
  return 1;
}

QImage PictureToAlphaImage(const CPicture* picture) {
  QImage image;
  // A null picture also ends here, so the code below can use the pointer.
  if (!PictureToBitmap(picture, &image)) return QImage();
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull() || !picture->HasAlpha()) return image;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uint8_t* alpha = picture->GetAlphaRow(y);
    // Replaces only the top byte: 0xFF00004D with alpha 5 becomes 0x0500004D. The colours are not
    // multiplied by alpha, as Format_ARGB32 expects.
    for (int x = 0; x < image.width(); ++x) row[x] = (row[x] & 0x00FFFFFFu) | (static_cast<QRgb>(alpha[x]) << 24);
  }
  return image;
}

void DrawPicturePart(QPainter& painter, const QRect& target, const CPicture* picture, const QRect& part) {
  if (picture == nullptr || !picture->HasPixels() || target.isEmpty()) return;
  const int height = picture->GetHeight();
  // Only the source is clipped; what remains of the part is still stretched over the whole target.
  const QRect source = part.intersected(QRect(0, 0, picture->GetWidth(), height));
  if (source.isEmpty()) return;
  // The image wraps the picture's bottom-up rows where they lie, so it shows the picture upside down; the
  // painter turns it back. Nothing the size of the picture is made, however often it is painted.
  const QImage rows(picture->GetRow(height - 1), picture->GetWidth(), height, static_cast<qsizetype>(picture->GetStride()),
                    QImage::Format_BGR888);
  // The flip and the render hint must not leak into the caller's later painting.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Together with the scale this maps y to top + bottom + 1 - y, a mirror about the target's own
  // middle. For a target from 10 to 29 the offset is 40, so edge 10 lands on 30 and edge 30 on 10,
  // and the target stays in place.
  painter.translate(0, target.top() + target.bottom() + 1);
  painter.scale(1, -1);
  // The source rows are counted from the other end too: in a picture 80 high, rows 70 to 79 are
  // rows 0 to 9 of the wrapped image.
  painter.drawImage(target, rows, QRect(source.left(), height - 1 - source.bottom(), source.width(), source.height()));
  painter.restore();
}

void DrawPicture(QPainter& painter, const QRect& target, const CPicture* picture) {
  if (picture == nullptr) return;
  DrawPicturePart(painter, target, picture, QRect(0, 0, picture->GetWidth(), picture->GetHeight()));
}

int CaptureScreen(CPicture* picture) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  // A grab that fails gives a null image, which the conversion turns into 0.
  const QImage shot = screen->grabWindow(0).toImage();
  return BitmapToPicture(picture, &shot) ? 1 : 0;
}

int SavePictureBmp(const CPicture* picture, const std::string& path) {
  return WriteBmpFile(path, picture, &SilentProgressOps);
}

// Each row is cut into runs of non-zero alpha, and every run adds a rectangle one pixel high.
// Alpha is not graded: 1 counts as much as 255.
std::unique_ptr<QRegion> CreateRegionFromAlpha(const CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels() || !picture->HasAlpha()) return nullptr;
  auto region = std::make_unique<QRegion>();
  bool any = false;
  const int width = picture->GetWidth();
  for (int y = 0; y < picture->GetHeight(); ++y) {
    const uint8_t* alpha = picture->GetAlphaRow(y);
    int x = 0;
    // Each turn skips clear pixels, then takes one run. Both inner loops test x against the width
    // before reading alpha, so they stop at the row's end. A row ending in clear pixels leaves x
    // equal to start and adds nothing.
    while (x < width) {
      while (x < width && alpha[x] == 0) ++x;
      const int start = x;
      while (x < width && alpha[x] != 0) ++x;
      if (x > start) {
        *region += QRect(start, y, x - start, 1);
        any = true;
      }
    }
  }
  if (!any) return nullptr;
  return region;
}

// A cancelled dialog gives an empty path and counts as not written.
int SavePictureAsBmp(const CPicture* picture) {
  if (picture == nullptr) return 0;
  const std::string folder = ReadSettingString("", kSaveFileDirValue, "");
  const std::string path = platform::Ui().ShowSaveDialog(folder, "", "Save", "BMP",
                                                         "BMP Image File (*.Bmp)|*.Bmp|All Files (*.*)|*.*||");
  if (path.empty() || !SavePictureBmp(picture, path)) return 0;
  // Reached only after a successful write, so a cancelled or failed save keeps the folder
  // remembered before.
  WriteSettingString("", kSaveFileDirValue, ExtractFolder(path, false));
  return 1;
}
