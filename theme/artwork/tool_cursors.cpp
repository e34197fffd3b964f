#include "theme/artwork/tool_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace {

constexpr int kSize = 32;

// The colours of the colour cursors; the monochrome ones use white where these would be.
const QColor kPencilYellow(242, 193, 78);
const QColor kWood(234, 201, 152);
const QColor kEraser(232, 122, 140);
const QColor kMetal(170, 176, 184);
const QColor kSteelBlue(120, 150, 200);
const QColor kHandleBrown(112, 72, 40);
const QColor kRope(176, 122, 64);
const QColor kWandBlue(40, 62, 140);
const QColor kStar(250, 204, 60);
const QColor kGlass(206, 232, 242);
const QColor kPaint(44, 104, 214);
const QColor kBulbRed(204, 58, 52);
const QColor kStampRed(200, 60, 50);
const QColor kStampWood(168, 116, 72);

QPen Line(const QColor& colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The fill of a part: its colour in a colour cursor, white in a monochrome one.
QColor Tint(bool colour, const QColor& tint) { return colour ? tint : QColor(Qt::white); }

// A part filled with `fill` inside a black outline.
void Outlined(QPainter& p, const QPainterPath& path, const QColor& fill) {
  p.setPen(Line(Qt::black, 1.2));
  p.setBrush(fill);
  p.drawPath(path);
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(points));
  path.closeSubpath();
  return path;
}

QPainterPath RoundedRect(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// A line with a black edge on either side of a `colour` core of `width`; a plain black line of `width` + 1
// in a monochrome cursor.
void Cord(QPainter& p, const QPainterPath& path, bool colour, const QColor& core, qreal width) {
  p.setBrush(Qt::NoBrush);
  if (!colour) {
    p.setPen(Line(Qt::black, width + 1));
    p.drawPath(path);
    return;
  }
  p.setPen(Line(Qt::black, width + 2.2));
  p.drawPath(path);
  p.setPen(Line(core, width));
  p.drawPath(path);
}

// The painter's frame turned so that +x runs from `tip` towards the top right, for the tools held at a slant
// with their working end at the bottom left.
void SlantFrom(QPainter& p, QPointF tip) {
  p.translate(tip);
  p.rotate(-45);
}

void Magnifier(QPainter& p, bool colour) {
  // Lens centred on the hot spot; the glass stays clear so the picture shows through.
  const QPointF centre(12.5, 12.5);
  p.save();
  p.translate(18.2, 18.2);
  p.rotate(-45);
  Outlined(p, RoundedRect(QRectF(-2.6, 0, 5.2, 13.5), 2.2), colour ? kHandleBrown : QColor(Qt::black));
  p.restore();
  QPainterPath ring;
  ring.addEllipse(centre, 9, 9);
  QPainterPath glass;
  glass.addEllipse(centre, colour ? 6.2 : 7.2, colour ? 6.2 : 7.2);
  Outlined(p, ring.subtracted(glass), colour ? kSteelBlue : QColor(Qt::black));
  if (colour) {
    p.setPen(Line(Qt::white, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre - QPointF(4, 4), QSizeF(8, 8)), 100 * 16, 70 * 16);
  }
}

void Pencil(QPainter& p, bool colour) {
  SlantFrom(p, QPointF(2.5, 29.5));
  Outlined(p, RoundedRect(QRectF(30, -3.5, 5, 7), 1.5), Tint(colour, kEraser));
  Outlined(p, Polygon({{27, -3.5}, {30.5, -3.5}, {30.5, 3.5}, {27, 3.5}}), colour ? kMetal : QColor(Qt::black));
  Outlined(p, Polygon({{9, -3.5}, {27, -3.5}, {27, 3.5}, {9, 3.5}}), Tint(colour, kPencilYellow));
  Outlined(p, Polygon({{0, 0}, {9, -3.5}, {9, 3.5}}), Tint(colour, kWood));
  Outlined(p, Polygon({{0, 0}, {3.6, -1.4}, {3.6, 1.4}}), Qt::black);
}

void Lasso(QPainter& p, bool colour) {
  // The rope's free end is the hot spot; the loop hangs above it.
  QPainterPath rope;
  rope.addEllipse(QPointF(19.5, 10), 9.5, 6.2);
  rope.moveTo(13, 14.5);
  rope.cubicTo(9, 18, 11, 23, 4.5, 28.5);
  Cord(p, rope, colour, kRope, 1.6);
  QPainterPath knot;
  knot.addEllipse(QPointF(13, 14.8), 2.2, 2.2);
  Outlined(p, knot, colour ? kRope : QColor(Qt::black));
}

// A four-pointed sparkle centred on `centre`.
QPainterPath Sparkle(QPointF centre, qreal outer, qreal inner) {
  QPolygonF star;
  for (int i = 0; i < 8; ++i) {
    const qreal angle = i * M_PI / 4;
    const qreal radius = i % 2 == 0 ? outer : inner;
    star << centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
  }
  QPainterPath path;
  path.addPolygon(star);
  path.closeSubpath();
  return path;
}

void Wand(QPainter& p, bool colour) {
  p.save();
  p.translate(10.5, 10.5);
  p.rotate(-45);
  Outlined(p, RoundedRect(QRectF(-2.3, 0, 4.6, 19), 1.5), colour ? kWandBlue : QColor(Qt::black));
  Outlined(p, RoundedRect(QRectF(-2.3, 0, 4.6, 4.5), 1.5), Qt::white);
  p.restore();
  Outlined(p, Sparkle(QPointF(6.5, 6.5), 6.2, 1.7), Tint(colour, kStar));
}

void MixBrush(QPainter& p) {
  // Two overlapping rings for the mixed colours, away from the brush's tip.
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(Qt::black, 1.5));
  p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
  p.drawEllipse(QPointF(14, 8), 4.5, 4.5);
  SlantFrom(p, QPointF(3.5, 28.5));
  Outlined(p, RoundedRect(QRectF(13, -2, 18, 4), 2), Qt::white);
  Outlined(p, Polygon({{9, -3}, {13.5, -2.6}, {13.5, 2.6}, {9, 3}}), Qt::white);
  QPainterPath tuft;
  tuft.moveTo(0, 0);
  tuft.cubicTo(3, -3.5, 7, -3.2, 9.5, -3);
  tuft.lineTo(9.5, 3);
  tuft.cubicTo(7, 3.2, 3, 3.5, 0, 0);
  Outlined(p, tuft, Qt::black);
}

// A hand with its index finger pointing up from its tip at the frame's origin; with `knuckles` the curled
// fingers show as bumps, which only read well upright.
void PointingHand(QPainter& p, bool knuckles) {
  QPainterPath hand;
  hand.setFillRule(Qt::WindingFill);
  hand.addRoundedRect(QRectF(-2.5, 0, 5, 15), 2.5, 2.5);
  hand.addRoundedRect(QRectF(-4.5, 11, 16, 11), 4, 4);
  if (knuckles)
    for (int finger = 0; finger < 3; ++finger) hand.addRoundedRect(QRectF(2.5 + 3 * finger, 8 + finger, 3.5, 8), 1.75, 1.75);
  QPainterPath thumb;
  thumb.addRoundedRect(QRectF(-3, -1.75, 7, 3.5), 1.75, 1.75);
  hand.addPath(QTransform().translate(-5, 13).rotate(-50).map(thumb));
  Outlined(p, hand.simplified(), Qt::white);
  p.setPen(Line(Qt::black, 1.0));
  if (!knuckles) {
    p.drawLine(QPointF(2.5, 11.5), QPointF(2.5, 15));
    return;
  }
  for (int finger = 1; finger < 3; ++finger) p.drawLine(QPointF(2.5 + 3 * finger, 10 + finger), QPointF(2.5 + 3 * finger, 13 + finger));
}

void Smudge(QPainter& p) {
  // The finger that smears, pointing down to the left.
  p.translate(4, 28);
  p.rotate(-135);
  p.scale(-1, 1);
  PointingHand(p, false);
}

void Stamp(QPainter& p, bool colour) {
  QPainterPath knob;
  knob.addEllipse(QPointF(16, 6.5), 4.5, 4);
  Outlined(p, Polygon({{13.5, 9}, {18.5, 9}, {19.5, 16}, {12.5, 16}}), Tint(colour, kStampWood));
  Outlined(p, knob, Tint(colour, kStampRed));
  Outlined(p, RoundedRect(QRectF(6.5, 15.5, 19, 7), 1.5), Tint(colour, kStampWood));
  Outlined(p, Polygon({{7.5, 22.5}, {24.5, 22.5}, {24.5, 26.5}, {7.5, 26.5}}), colour ? QColor(64, 64, 70) : QColor(Qt::black));
}

// Thin lines crossing at the hot spot (16, 16): arms from `gap` to `reach` pixels out, a dot in the centre.
void Cross(QPainter& p, int gap, int reach) {
  p.setPen(QPen(Qt::black, 1));
  for (int side : {-1, 1}) {
    p.drawLine(QPointF(16.5, 16.5 + side * gap), QPointF(16.5, 16.5 + side * reach));
    p.drawLine(QPointF(16.5 + side * gap, 16.5), QPointF(16.5 + side * reach, 16.5));
  }
  p.drawPoint(QPointF(16.5, 16.5));
}

void Bucket(QPainter& p, bool colour) {
  // Paint pours from the tipped bucket's lip and lands on the hot spot.
  QPainterPath pour;
  pour.moveTo(9, 16.5);
  pour.cubicTo(5.5, 18.5, 3.5, 22, 4.5, 26.5);
  Cord(p, pour, colour, kPaint, 1.6);
  QPainterPath drop;
  drop.addEllipse(QPointF(4.5, 27.2), 2.1, 2.1);
  Outlined(p, drop, colour ? kPaint : QColor(Qt::black));
  p.translate(19, 14);
  p.rotate(-60);
  QPainterPath handle;
  handle.moveTo(-7, -7);
  handle.cubicTo(-7, -16, 7, -16, 7, -7);
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(Qt::black, 1.3));
  p.drawPath(handle);
  Outlined(p, Polygon({{-7, -8}, {7, -8}, {5.5, 6}, {-5.5, 6}}), Tint(colour, kMetal));
  QPainterPath opening;
  opening.addEllipse(QPointF(0, -8), 7, 2.4);
  Outlined(p, opening, colour ? kPaint : QColor(Qt::black));
}

void Dropper(QPainter& p, bool colour) {
  SlantFrom(p, QPointF(2.5, 29.5));
  Outlined(p, RoundedRect(QRectF(19, -3.2, 12, 6.4), 3), colour ? kBulbRed : QColor(Qt::black));
  Outlined(p, Polygon({{17, -3.8}, {19.5, -3.8}, {19.5, 3.8}, {17, 3.8}}), colour ? QColor(90, 90, 96) : QColor(Qt::black));
  Outlined(p, Polygon({{0, 0}, {5, -1.6}, {17, -2.3}, {17, 2.3}, {5, 1.6}}), Tint(colour, kGlass));
  if (colour)
    Outlined(p, Polygon({{0, 0}, {5, -1.6}, {10, -1.9}, {10, 1.9}, {5, 1.6}}), kPaint);
  else
    Outlined(p, Polygon({{0, 0}, {4.5, -1.4}, {4.5, 1.4}}), Qt::black);
}

// Two arrows chasing each other round the hot spot (16, 16): the picture is turned by dragging.
void TurnArrows(QPainter& p) {
  for (int half : {0, 180}) {
    QPainterPath arc;
    arc.arcMoveTo(QRectF(6, 6, 21, 21), half + 20);
    arc.arcTo(QRectF(6, 6, 21, 21), half + 20, 130);
    p.setBrush(Qt::NoBrush);
    p.setPen(Line(Qt::black, 2.2));
    p.drawPath(arc);
    // The arrow head where the arc ends, pointing along it.
    const qreal end = (half + 150) * M_PI / 180;
    const QPointF tip(16.5 + 10.5 * std::cos(end), 16.5 - 10.5 * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));
    const QPointF out(std::cos(end), -std::sin(end));
    Outlined(p, Polygon({tip + along * 5, tip + out * 4, tip - out * 4}), Qt::black);
  }
  p.setPen(QPen(Qt::black, 1));
  p.drawPoint(QPointF(16.5, 16.5));
}

// The colour pick: a small open square round the hot spot (16, 16), the picked pixel, with a cross out of it.
void PickTarget(QPainter& p) {
  Cross(p, 5, 14);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(QRectF(13.5, 13.5, 6, 6));
}

// Makes every pixel fully opaque or clear, black or white only in a monochrome cursor, and rims every dark
// pixel's clear neighbours in white so the shape shows on dark pictures.
QImage Finish(const QImage& drawing, bool monochrome) {
  QImage image = drawing.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < kSize; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kSize; ++x) {
      if (qAlpha(row[x]) < 128)
        row[x] = 0;
      else if (monochrome)
        row[x] = qGray(row[x]) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      else
        row[x] |= 0xff000000u;
    }
  }
  const QImage shape = image.copy();
  const auto dark = [](QRgb pixel) { return qAlpha(pixel) == 255 && qGray(pixel) < 128; };
  for (int y = 0; y < kSize; ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kSize; ++x) {
      if (out[x] != 0) continue;
      bool nearDark = false;
      for (int ny = std::max(0, y - 1); ny <= std::min(kSize - 1, y + 1) && !nearDark; ++ny) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shape.constScanLine(ny));
        for (int nx = std::max(0, x - 1); nx <= std::min(kSize - 1, x + 1); ++nx) nearDark = nearDark || dark(row[nx]);
      }
      if (nearDark) out[x] = qRgb(255, 255, 255);
    }
  }
  return image;
}

struct CursorArt {
  int id;
  bool colour;
  void (*draw)(QPainter&, bool colour);
  int hotX;
  int hotY;
};

const CursorArt kArt[] = {
    {189, false, Magnifier, 12, 12},
    {238, true, Magnifier, 12, 12},
    {196, false, Pencil, 2, 29},
    {234, true, Pencil, 2, 29},
    {193, false, Lasso, 4, 28},
    {244, true, Lasso, 4, 28},
    {192, false, Wand, 6, 6},
    {235, true, Wand, 6, 6},
    {195, false, [](QPainter& p, bool) { MixBrush(p); }, 3, 28},
    {199, false, [](QPainter& p, bool) { Smudge(p); }, 4, 28},
    {211, false, Stamp, 16, 26},
    {243, true, Stamp, 16, 26},
    {208, false, [](QPainter& p, bool) { Cross(p, 3, 13); }, 16, 16},
    {204, false, Bucket, 4, 27},
    {240, true, Bucket, 4, 27},
    {203, false, Dropper, 2, 29},
    {239, true, Dropper, 2, 29},
    {292, false,
     [](QPainter& p, bool) {
       p.translate(12.5, 1.5);
       PointingHand(p, true);
     },
     12, 1},
    {346, false, [](QPainter& p, bool) { Cross(p, 0, 4); }, 16, 16},
    {206, false, [](QPainter& p, bool) { TurnArrows(p); }, 16, 16},
    {136, false, [](QPainter& p, bool) { PickTarget(p); }, 16, 16},
};

}  // namespace

QImage FinishCursor(const QImage& drawing, bool monochrome) { return Finish(drawing, monochrome); }

QImage DrawToolCursor(int id, int* hotX, int* hotY) {
  for (const CursorArt& art : kArt) {
    if (art.id != id) continue;
    QImage drawing(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    {
      QPainter p(&drawing);
      p.setRenderHint(QPainter::Antialiasing);
      art.draw(p, art.colour);
    }
    *hotX = art.hotX;
    *hotY = art.hotY;
    return Finish(drawing, !art.colour);
  }
  return {};
}
