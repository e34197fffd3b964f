/*
 * Shows a picture centred at its own size, with a plain colour around it and an optional two-pixel
 * frame. SetAlphaPicture recolours a brush and keeps it with its colours for paintEvent to read at
 * the next repaint.
 */
#include "vyx/picture_preview.h"

#include <QPainter>

#include "engine/brush_dabs.h"
#include "picture/picture.h"
#include "vyx/system_look.h"
#include "vyx/vyx_window.h"
#include "vyx/zoom_view_drawing.h"

// Qt then skips erasing the background, so paintEvent has to cover every pixel itself.
CPicturePreview::CPicturePreview(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Keeps the pointer, not a copy, so the brush must outlive its display here; a null brush changes
// nothing.
void CPicturePreview::SetAlphaPicture(CPaintBrush* brush, QColor shape, QColor background, bool redraw) {
  if (brush == nullptr) return;
  picture = brush;
  surroundColor = background;
  shapeColor = shape;
  // Blue comes first, as in the picture's rows.
  const uint8_t foreground[3] = {static_cast<uint8_t>(shape.blue()), static_cast<uint8_t>(shape.green()),
                                 static_cast<uint8_t>(shape.red())};
  const uint8_t back[3] = {static_cast<uint8_t>(background.blue()), static_cast<uint8_t>(background.green()),
                           static_cast<uint8_t>(background.red())};
  brush->Colorize(foreground, back);
  if (redraw) update();
}

void CPicturePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inner = rect();
  if (framed) {
    const WinRect outer = WinRect::FromQRect(rect());
    Draw3dRect(painter, outer, GetSysColor(SysColor::kButtonShadow), GetSysColor(SysColor::kButtonHighlight));
    Draw3dRect(painter, outer.Inflated(-1, -1), Qt::black, Qt::black);
    inner = rect().adjusted(2, 2, -2, -2);
  }
  QRegion rest(inner);
  if (picture != nullptr && picture->HasPixels()) {
    const int pw = picture->GetWidth();
    const int ph = picture->GetHeight();
    // An inner width of 100 and a picture width of 41 give 50 - 20 = 30; a larger picture starts
    // at a negative offset.
    const QPoint origin(inner.left() + (inner.width() >> 1) - pw / 2, inner.top() + (inner.height() >> 1) - ph / 2);
    DrawPictureRect(painter, *picture, origin, inner);
    rest -= QRect(origin, QSize(pw, ph));
  }
  for (const QRect& part : rest) painter.fillRect(part, surroundColor);
}
