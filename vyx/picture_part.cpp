#include "vyx/picture_part.h"

#include <QPainter>

#include "picture/picture.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"
#include "vyx/vyx_window.h"

namespace {

// The left (top) edge of a part of `size` in a picture of `extent` for column (row) 0, 1 or 2.
int PartStart(int place, int extent, int size) {
  switch (place) {
    case 1: return extent / 2 - size / 2;
    case 2: return extent - size / 2;
    default: return 0;
  }
}

int TopStart(int place, int extent, int size) { return place == 2 ? extent - size : PartStart(place, extent, size); }

// Moves [lo, hi) inside [0, extent) keeping its size, or takes all of it when it is larger.
void KeepInside(int* lo, int* hi, int extent, int size) {
  if (size > extent) {
    *lo = 0;
    *hi = extent;
    return;
  }
  if (*hi > extent) {
    *lo -= *hi - extent;
    *hi = extent;
  } else if (*lo < 0) {
    *hi -= *lo;
    *lo = 0;
  }
}

}  // namespace

WinRect PicturePartAt(int anchor, int pw, int ph, int w, int h) {
  const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
  const int row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
  WinRect part;
  part.left = PartStart(column, pw, w);
  part.top = TopStart(row, ph, h);
  part.right = part.left + w;
  part.bottom = part.top + h;
  KeepInside(&part.left, &part.right, pw, w);
  KeepInside(&part.top, &part.bottom, ph, h);
  return part;
}

CVyxPicturePart::CVyxPicturePart(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(VyxCursor(kPointingHandCursor));
}

void CVyxPicturePart::SetPart(int anchor, CPicture* picture, int width, int height, int value) {
  value_ = value;
  const int pw = picture != nullptr ? picture->GetWidth() : 0;
  const int ph = picture != nullptr ? picture->GetHeight() : 0;
  part_ = PicturePartAt(anchor, pw, ph, width, height);
  picture_ = picture;
  update();
}

void CVyxPicturePart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const WinRect outer = WinRect::FromQRect(rect());
  Draw3dRect(painter, outer, ThemeDarkColor(), ThemeLightColor());
  Draw3dRect(painter, outer.Inflated(-1, -1), ThemeDarkColor(), ThemeLightColor());
  Draw3dRect(painter, outer.Inflated(-2, -2), Qt::black, Qt::black);
  const QRect inner = rect().adjusted(3, 3, -3, -3);
  if (picture_ == nullptr || !picture_->HasPixels() || part_.Width() <= 0 || part_.Height() <= 0) {
    painter.fillRect(inner, Qt::black);
    return;
  }
  // The part's rows, stretched over the inner rectangle by nearest pixels.
  DrawPicturePart(painter, inner, picture_, QRect(part_.left, part_.top, part_.Width(), part_.Height()));
}
