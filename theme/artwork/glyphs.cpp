/*
 * Paints small button, tree, icon and cursor pictures with QPainter. DrawKeyGlyph finds a key's
 * painter in a table and scales its 24-unit grid to the wanted size; DrawToolButton and
 * DrawCommandGlyph frame or grey that result, while DrawIconPicture runs a table painter on its
 * own plate. DrawCursorPicture works in plain 32-pixel coordinates and asks DrawToolCursor first.
 * Painters set pens and brushes without restoring them, so the order of calls inside a glyph
 * decides its look. Glyphs with letters need a QGuiApplication to exist first.
 */
#include "theme/artwork/glyphs.h"

#include "theme/artwork/tool_cursors.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace {

// The artwork's palette.
const QColor kInk(43, 52, 64);
const QColor kTeal(31, 138, 158);
const QColor kOrange(224, 120, 47);
const QColor kPaper(246, 243, 235);
const QColor kYellow(242, 193, 78);
const QColor kRed(200, 67, 58);
const QColor kGreen(76, 154, 82);
const QColor kBlue(59, 111, 196);
// The face colour of buttons and of the texture. DrawFaceTexture adds up to 9 to each channel, or
// 11 to blue, and takes away up to 9, so a new value must leave that much room within 0 to 255.
const QColor kFace(214, 210, 202);

using Painter = std::function<void(QPainter&)>;

// The width is in the painter's units and shrinks with the glyph: 1.6 on the 24-unit grid is about
// 1.07 pixels in a 16-pixel picture. Round caps and joins keep short strokes and sharp corners
// from ending in spikes.
QPen InkPen(qreal width = 1.6, const QColor& colour = kInk) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page with its top right corner folded over by 4 units, so w and h must be larger than that. It
// leaves the ink pen and the paper brush set, and some glyphs draw on with that pen.
void Sheet(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + w - 4, y);
  path.lineTo(x + w, y + 4);
  path.lineTo(x + w, y + h);
  path.lineTo(x, y + h);
  path.closeSubpath();
  p.setPen(InkPen(1.2));
  p.setBrush(kPaper);
  p.drawPath(path);
  // These two lines complete the fold. For a sheet at (5, 3) of 14 by 18 the cut edge runs from
  // (15, 3) to (19, 7), and the lines meet at (15, 7).
  p.drawLine(QPointF(x + w - 4, y), QPointF(x + w - 4, y + 4));
  p.drawLine(QPointF(x + w - 4, y + 4), QPointF(x + w, y + 4));
}

// A window with one band (a title bar or a side bar) in colour.
void WindowGlyph(QPainter& p, const QRectF& band, const QColor& colour) {
  p.setPen(InkPen(1.2));
  p.setBrush(kPaper);
  p.drawRect(QRectF(2.5, 4.5, 19, 15));
  p.setBrush(colour);
  p.drawRect(band);
}

// The darker back with its tab goes first and the front covers its lower part. The open form
// slants the front out to x = 22, so the back shows above and beside it; the closed form uses a
// plain rectangle.
void Folder(QPainter& p, bool open) {
  p.setPen(InkPen(1.2));
  p.setBrush(kYellow.darker(115));
  p.drawPolygon(QPolygonF({{3, 6}, {9, 6}, {11, 8}, {20, 8}, {20, 19}, {3, 19}}));
  p.setBrush(kYellow);
  if (open)
    p.drawPolygon(QPolygonF({{5, 11}, {22, 11}, {19, 19}, {3, 19}}));
  else
    p.drawRect(QRectF(3, 10, 17, 9));
}

// Draws the shaft and then a filled head turned to the shaft's direction. The two points must
// differ, because the direction is divided by its length. The head reaches 1.5 units past `to`,
// which matters near the edge of the grid.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(InkPen(2.0, colour));
  p.drawLine(from, to);
  const QPointF d = to - from;
  const qreal length = std::hypot(d.x(), d.y());
  const QPointF u = d / length;
  // The normal is the unit direction turned by a right angle and gives the head its width. From
  // (10, 12) to (21, 12) the direction is (1, 0) and the normal (0, 1), so the head has its tip at
  // (22.5, 12) and its back corners at (17.5, 15) and (17.5, 9).
  const QPointF n(-u.y(), u.x());
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({to + u * 1.5, to - u * 3.5 + n * 3.0, to - u * 3.5 - n * 3.0}));
}

void CurvedArrow(QPainter& p, bool clockwise, const QColor& colour) {
  p.setPen(InkPen(2.0, colour));
  p.setBrush(Qt::NoBrush);
  const QRectF arc(5, 5, 14, 14);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. 60 * 16
  // with -270 * 16 therefore starts at 60 degrees and sweeps three quarters of a circle clockwise;
  // the other form is its mirror image.
  p.drawArc(arc, clockwise ? 60 * 16 : 120 * 16, clockwise ? -270 * 16 : 270 * 16);
  // The tip lies on the arc's 60 or 120 degree point: 12 + 7 * cos 60 is 15.5 and 12 - 7 * sin 60
  // is about 5.9. A change to the arc's rectangle needs new numbers here.
  const QPointF tip = clockwise ? QPointF(15.5, 6.0) : QPointF(8.5, 6.0);
  const qreal side = clockwise ? -1 : 1;
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({tip + QPointF(side * 4, -3), tip + QPointF(side * 4, 3), tip + QPointF(-side * 1, 0)}));
}

// Centres the text in the whole 24-unit grid, so it takes no position. The pixel size is scaled
// with the painter like other lengths. Qt substitutes another font when this one is not installed,
// which changes the letter's shape. The brush is left as it was.
void Letter(QPainter& p, const QString& text, const QColor& colour, int pixelSize = 15, bool bold = true) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, text);
}

// The disc is drawn before the letter, which would otherwise be covered. The rim is a darker shade
// of the same colour, so a caller picks just one.
void Badge(QPainter& p, const QString& text, const QColor& colour) {
  p.setPen(InkPen(1.2, colour.darker(140)));
  p.setBrush(colour);
  p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
  Letter(p, text, Qt::white, 14);
}

// The handle goes first and the lens covers its inner end. It starts at 0.7 of the radius in both
// directions, which is almost exactly on the rim. With centre (10, 10) and radius 6 it runs from
// (14.2, 14.2) to (21.4, 21.4), so a larger lens soon pushes it off the grid.
void Magnifier(QPainter& p, QPointF centre, qreal radius) {
  p.setPen(InkPen(2.2));
  p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.9, radius * 1.9));
  p.setPen(InkPen(1.4));
  p.setBrush(QColor(200, 230, 240));
  p.drawEllipse(centre, radius, radius);
}

// The body comes first, then the light panel at its top edge and the dark one at its bottom edge.
// Each panel shares an edge with the body, so the outlines fall on each other instead of doubling.
void Disk(QPainter& p) {
  p.setPen(InkPen(1.2));
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
  p.setBrush(kPaper);
  p.drawRect(QRectF(7, 3.5, 10, 6));
  p.setBrush(kInk);
  p.drawRect(QRectF(7.5, 13, 9, 7.5));
}

void Neutral(QPainter& p) {
  p.setPen(InkPen(1.4, QColor(120, 124, 130)));
  p.setBrush(QColor(196, 198, 202));
  p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 3, 3);
}

// Positions run from 0 to 8, row by row from the top left. The remainder by 3 is the column and
// the quotient is the row, 5.5 units apart: position 5 is column 2 and row 1, so the square starts
// at (16.5, 11).
void AlignmentDot(QPainter& p, int position) {
  p.setPen(InkPen(1.2));
  p.setBrush(kPaper);
  p.drawRect(QRectF(3.5, 3.5, 17, 17));
  const qreal x = 5.5 + (position % 3) * 5.5;
  const qreal y = 5.5 + (position / 3) * 5.5;
  p.setBrush(kTeal);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(x, y, 5, 5));
}

// Mode 0 starts the lines at x = 4, mode 1 ends them at x = 20 and mode 2 centres them on x = 12;
// another value draws like 0. The second line, 10 wide, runs from 4 to 14, from 10 to 20 or from 7
// to 17.
void TextLines(QPainter& p, int mode) {
  p.setPen(InkPen(1.8));
  const qreal widths[] = {16, 10, 14, 8};
  for (int i = 0; i < 4; ++i) {
    const qreal w = widths[i];
    qreal x = 4;
    if (mode == 1) x = 20 - w;
    if (mode == 2) x = 12 - w / 2;
    p.drawLine(QPointF(x, 6 + 4 * i), QPointF(x + w, 6 + 4 * i));
  }
}

// The order gives the depth: the square at `b` covers the one at `a` where they overlap. A front
// colour with some transparency lets the back square show through, as glyph 2228 does.
void Squares(QPainter& p, QPointF a, QPointF b, const QColor& back, const QColor& front) {
  p.setPen(InkPen(1.2));
  p.setBrush(back);
  p.drawRect(QRectF(a, QSizeF(10, 10)));
  p.setBrush(front);
  p.drawRect(QRectF(b, QSizeF(10, 10)));
}

// The open hand (fingers spread) or the closed one (fingers curled) of a caption drag.
void Hand(QPainter& p, bool open) {
  // The hand is laid out for the 32-pixel cursor image and not for the 24-unit grid; its fingers
  // reach x = 24.6. The black edge around white keeps it visible over both light and dark
  // backgrounds.
  p.setPen(InkPen(1.4, Qt::black));
  p.setBrush(Qt::white);
  QPainterPath path;
  // Fingers, palm and thumb overlap. Under the default odd-even rule an area covered twice counts
  // as outside and would become a gap.
  path.setFillRule(Qt::WindingFill);
  if (open) {
    // Four spread fingers over the palm, the thumb out to the left.
    for (int i = 0; i < 4; ++i) path.addRoundedRect(QRectF(8 + 4.4 * i, 3 + (i == 0 || i == 3 ? 3 : 0), 3.4, 13), 1.7, 1.7);
    path.addRoundedRect(QRectF(8, 13, 17, 12), 4, 4);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-2, -2, 9, 4), 2, 2);
    // Calls on a QTransform apply to points in reverse order, so the thumb is first turned by 35
    // degrees about its own origin and then moved to (6, 17). Swapping the calls would swing it
    // around the picture's corner.
    path.addPath(QTransform().translate(6, 17).rotate(35).map(thumb));
  } else {
    // Curled fingers: four knuckles on a closed palm.
    for (int i = 0; i < 4; ++i) path.addRoundedRect(QRectF(8 + 4.2 * i, 9, 3.4, 7), 1.7, 1.7);
    path.addRoundedRect(QRectF(7, 13, 17, 11), 4, 4);
  }
  // simplified() merges the overlapping parts into one outline, so no edges cross the inside of
  // the hand. That also removes the borders between the fingers, which are drawn again below.
  p.drawPath(path.simplified());
  // The lines between the fingers.
  p.setPen(QPen(Qt::black, 1.0));
  for (int i = 1; i < 4; ++i) {
    // The middle of the gap before finger i. Open fingers are 3.4 wide and 4.4 apart, a gap of
    // 1.0, hence minus 0.5; closed ones are 4.2 apart, a gap of 0.8, hence minus 0.4. For i = 1
    // this gives 11.9 and 11.8. A new finger width or spacing changes these offsets too.
    const qreal x = open ? 8 + 4.4 * i - 0.5 : 8 + 4.2 * i - 0.4;
    p.drawLine(QPointF(x, open ? 13 : 12), QPointF(x, open ? 16 : 15));
  }
}

// What each glyph key shows.
const std::map<int, Painter>& GlyphTable() {
  // Built on the first call and then shared by later ones. Entries are keyed by base key; pressed
  // and disabled looks are derived from the finished picture and have no entries here. Painters
  // assume the 24-unit grid and whatever pen and brush the caller left. DrawIconPicture needs
  // 1049, 2189, 3009 and 3010 to stay in the table.
  static const std::map<int, Painter> table = {
      // Commands, side buttons and tool-bar buttons.
      {1000, [](QPainter& p) { Badge(p, "i", kBlue); }},
      {1002, [](QPainter& p) { Badge(p, "i", kTeal); }},
      {1004, [](QPainter& p) {
         p.setPen(InkPen(2.4, QColor(150, 100, 60)));
         p.drawLine(QPointF(20, 4), QPointF(11, 13));
         p.setPen(InkPen(1.2));
         p.setBrush(kOrange);
         QPainterPath tip;
         // The path is left open. Filling closes it on its own, but the outline has no stroke from
         // (13, 13) back to (11, 11), where the handle enters.
         tip.moveTo(11, 11);
         tip.cubicTo(6, 12, 7, 18, 3, 21);
         tip.cubicTo(9, 21, 14, 18, 13, 13);
         p.drawPath(tip);
       }},
      {1007, [](QPainter& p) { Sheet(p, 3, 3, 12, 14); Sheet(p, 9, 7, 12, 14); }},
      {1009, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(176, 132, 84));
         p.drawRoundedRect(QRectF(4.5, 4.5, 15, 17), 2, 2);
         Sheet(p, 7, 8, 10, 11);
         // Only the brush changes here; the outline uses the pen that Sheet left behind.
         p.setBrush(QColor(150, 150, 156));
         p.drawRoundedRect(QRectF(8.5, 2.5, 7, 4), 1, 1);
       }},
      {1011, [](QPainter& p) {
         p.setPen(InkPen(1.6));
         p.drawLine(QPointF(7, 3), QPointF(15, 15));
         p.drawLine(QPointF(17, 3), QPointF(9, 15));
         p.setBrush(Qt::NoBrush);
         p.setPen(InkPen(1.6, kRed));
         p.drawEllipse(QPointF(7, 18), 3, 3);
         p.drawEllipse(QPointF(17, 18), 3, 3);
       }},
      {1013, [](QPainter& p) {
         // No brush is set, so under DrawKeyGlyph, whose new painter has none, the inside of the
         // dashed frame stays transparent.
         p.setPen(QPen(kInk, 1.2, Qt::DashLine));
         p.drawRect(QRectF(3.5, 3.5, 17, 17));
         p.setPen(InkPen(1.6, kRed));
         p.drawLine(QPointF(8, 8), QPointF(16, 16));
         p.drawLine(QPointF(16, 8), QPointF(8, 16));
       }},
      {1017, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(150, 110, 80));
         p.drawRect(QRectF(4.5, 3.5, 10, 17));
         Arrow(p, QPointF(10, 12), QPointF(21, 12), kRed);
       }},
      {1019, [](QPainter& p) {
         p.setPen(InkPen(2.6, kRed));
         p.drawLine(QPointF(6, 6), QPointF(18, 18));
         p.drawLine(QPointF(18, 6), QPointF(6, 18));
       }},
      {1021, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(170, 176, 184));
         p.drawPolygon(QPolygonF({{4, 9}, {12, 3}, {19, 11}, {11, 18}}));
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(19, 18), 2.5, 3.2);
       }},
      {1025, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kGreen);
         p.drawRect(QRectF(5.5, 3.5, 13, 17));
         p.setBrush(kPaper);
         p.drawRect(QRectF(8.5, 6.5, 7, 3));
       }},
      {1027, [](QPainter& p) { Badge(p, "?", kOrange); }},
      {1032, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(3.5, 4.5, 17, 15));
         p.setBrush(kTeal);
         p.drawRect(QRectF(3.5, 4.5, 17, 3));
         p.setPen(InkPen(1.2));
         for (int i = 0; i < 3; ++i) p.drawLine(QPointF(6, 11 + 3 * i), QPointF(17, 11 + 3 * i));
       }},
      {1037, [](QPainter& p) {
         Sheet(p, 5, 3, 14, 18);
         p.setPen(InkPen(1.6, kOrange));
         p.drawLine(QPointF(18, 1), QPointF(18, 7));
         p.drawLine(QPointF(15, 4), QPointF(21, 4));
       }},
      {1041, [](QPainter& p) { Folder(p, true); }},
      {1043, [](QPainter& p) {
         Folder(p, true);
         Arrow(p, QPointF(17, 3), QPointF(17, 12), kTeal);
       }},
      {1047, [](QPainter& p) {
         p.setPen(InkPen(1.6));
         for (int i = 0; i < 3; ++i) p.drawLine(QPointF(4, 6 + 6 * i), QPointF(20, 6 + 6 * i));
         p.setBrush(kOrange);
         // The x centre of each knob. The knob's top is 2 units above its line, so it sits centred
         // on it: the first covers x from 6 to 10 and y from 4 to 8 around the line at y = 6.
         const qreal knobs[] = {8, 15, 11};
         for (int i = 0; i < 3; ++i) p.drawRect(QRectF(knobs[i] - 2, 4 + 6 * i, 4, 4));
       }},
      {1049, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(222, 196, 150));
         QPainterPath path;
         path.addEllipse(QRectF(2.5, 4.5, 19, 15));
         QPainterPath hole;
         hole.addEllipse(QRectF(13, 13, 4, 4));
         // The hole is cut out of the shape instead of being painted over, so the background shows
         // through it: transparent for a plain glyph, and the teal plate when DrawIconPicture
         // draws this for key 20000.
         p.drawPath(path.subtracted(hole));
         const QColor dots[] = {kRed, kGreen, kBlue, kYellow};
         const QPointF at[] = {{7, 9}, {12, 7.5}, {17, 9.5}, {7.5, 14}};
         p.setPen(Qt::NoPen);
         for (int i = 0; i < 4; ++i) {
           p.setBrush(dots[i]);
           p.drawEllipse(at[i], 1.9, 1.9);
         }
       }},
      {1053, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(176, 132, 84));
         p.drawRoundedRect(QRectF(3.5, 4.5, 13, 16), 2, 2);
         Sheet(p, 10, 9, 11, 13);
       }},
      {1057, [](QPainter& p) {
         // Painted from back to front: the upper sheet goes behind the body, and the lower sheet
         // comes last so that it lies over the body's front.
         Sheet(p, 7, 2, 10, 8);
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(150, 154, 160));
         p.drawRoundedRect(QRectF(3.5, 9.5, 17, 8), 2, 2);
         Sheet(p, 7, 15, 10, 7);
       }},
      {1059, [](QPainter& p) { Sheet(p, 3, 3, 13, 17); Magnifier(p, QPointF(14, 13), 4); }},
      {1061, [](QPainter& p) { Sheet(p, 3, 3, 13, 17); Magnifier(p, QPointF(14, 13), 4); }},
      {1065, [](QPainter& p) { Disk(p); }},
      {1067, [](QPainter& p) { Disk(p); }},
      {1073, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kYellow);
         p.drawPolygon(QPolygonF({{15, 3}, {20, 8}, {8, 20}, {3, 21}, {4, 16}}));
         // The red end repeats the first two corners of the yellow shape and is painted over it,
         // so both polygons have to move together.
         p.setBrush(kRed);
         p.drawPolygon(QPolygonF({{15, 3}, {20, 8}, {18, 10}, {13, 5}}));
       }},
      {1076, [](QPainter& p) { WindowGlyph(p, QRectF(2.5, 4.5, 6, 15), kTeal); }},
      {1078, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kInk);
         p.drawRect(QRectF(2.5, 3.5, 19, 14));
         p.drawLine(QPointF(12, 17), QPointF(12, 21));
         p.drawLine(QPointF(8, 21), QPointF(16, 21));
         p.setBrush(kTeal);
         p.drawRect(QRectF(4.5, 5.5, 15, 10));
       }},
      {1080, [](QPainter& p) {
         p.setPen(InkPen(1.4));
         p.setBrush(kPaper);
         QPainterPath eye;
         eye.moveTo(2, 12);
         // A quadratic curve reaches halfway to its control point. With the control at y = 2 the
         // upper lid peaks at y = 7, and the lower one mirrors it at y = 17. The second curve
         // returns to the start, which closes the outline.
         eye.quadTo(12, 2, 22, 12);
         eye.quadTo(12, 22, 2, 12);
         p.drawPath(eye);
         p.setBrush(kTeal);
         p.drawEllipse(QPointF(12, 12), 4, 4);
         p.setBrush(kInk);
         p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
       }},
      {1082, [](QPainter& p) { CurvedArrow(p, false, kGreen); }},
      {1094, [](QPainter& p) { Sheet(p, 3, 3, 12, 17); Arrow(p, QPointF(10, 13), QPointF(22, 13), kOrange); }},
      {1098, [](QPainter& p) {
         Sheet(p, 2, 5, 10, 13);
         Arrow(p, QPointF(12, 12), QPointF(22, 12), kTeal);
       }},
      {2002, [](QPainter& p) {
         p.setPen(InkPen(2.0, kTeal));
         const QPointF corners[] = {{4, 4}, {20, 4}, {20, 20}, {4, 20}};
         for (const QPointF& c : corners) {
           // The signs turn both strokes toward the middle of the picture. The corner (20, 4) gets
           // -1 and 1, so its strokes run to (15, 4) and (20, 9).
           const qreal sx = c.x() < 12 ? 1 : -1;
           const qreal sy = c.y() < 12 ? 1 : -1;
           p.drawLine(c, c + QPointF(5 * sx, 0));
           p.drawLine(c, c + QPointF(0, 5 * sy));
         }
         p.setPen(InkPen(1.2));
         p.drawRect(QRectF(9.5, 9.5, 5, 5));
       }},
      // Drawing tools, channel and sprite buttons.
      {2050, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(160, 110, 70));
         p.drawRoundedRect(QRectF(8.5, 3.5, 7, 9), 2, 2);
         p.setBrush(kRed);
         p.drawRect(QRectF(4.5, 12.5, 15, 5));
         p.setPen(InkPen(1.6, kRed));
         p.drawLine(QPointF(5, 20.5), QPointF(19, 20.5));
       }},
      {2056, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(170, 176, 184));
         p.drawPolygon(QPolygonF({{3, 10}, {11, 4}, {18, 12}, {10, 19}}));
         p.setBrush(kRed);
         QPainterPath drop;
         drop.moveTo(19, 12);
         drop.cubicTo(23, 17, 22, 21, 19, 21);
         drop.cubicTo(16, 21, 15, 17, 19, 12);
         p.drawPath(drop);
       }},
      {2059, [](QPainter& p) {
         p.setPen(InkPen(2.0, kBlue));
         // drawPath would fill the area between the open curve and its chord if a brush were set.
         p.setBrush(Qt::NoBrush);
         QPainterPath path;
         path.moveTo(3, 18);
         path.cubicTo(7, 2, 12, 22, 21, 5);
         p.drawPath(path);
       }},
      {2062, [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         const QPointF dots[] = {{4, 18}, {7, 13}, {10, 9}, {13, 11}, {16, 14}, {19, 8}, {20, 4}};
         for (const QPointF& d : dots) p.drawEllipse(d, 1.5, 1.5);
       }},
      {2065, [](QPainter& p) {
         p.setPen(QPen(kInk, 1.4, Qt::DashLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(3, 4, 18, 11));
         p.setPen(InkPen(1.4));
         p.drawLine(QPointF(8, 14), QPointF(7, 21));
       }},
      {2068, [](QPainter& p) {
         p.setPen(InkPen(2.4));
         p.drawLine(QPointF(4, 20), QPointF(14, 10));
         p.setPen(InkPen(1.4, kYellow.darker(130)));
         const QPointF c(17, 7);
         for (int i = 0; i < 4; ++i) {
           // Each line passes through the centre, so four of them at steps of 45 degrees make
           // eight rays.
           const qreal a = i * 3.14159 / 4;
           p.drawLine(c + QPointF(std::cos(a) * 4.5, std::sin(a) * 4.5), c - QPointF(std::cos(a) * 4.5, std::sin(a) * 4.5));
         }
       }},
      {2071, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kRed);
         p.drawEllipse(QPointF(9, 12), 6, 6);
         // This is the palette's blue with an alpha of 190, so the red disc shows through where
         // the two overlap. It is written out in numbers and does not follow a change of kBlue.
         p.setBrush(QColor(59, 111, 196, 190));
         p.drawEllipse(QPointF(15, 12), 6, 6);
       }},
      {2077, [](QPainter& p) {
         p.setPen(InkPen(1.2, Qt::black));
         p.setBrush(Qt::white);
         p.drawPolygon(QPolygonF({{7, 3}, {7, 19}, {11, 15}, {14, 21}, {16.5, 20}, {13.5, 14}, {19, 14}}));
       }},
      {2083, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kInk);
         p.drawRoundedRect(QRectF(14, 3, 6, 6), 2, 2);
         p.setBrush(QColor(200, 230, 240));
         p.drawPolygon(QPolygonF({{14, 8}, {16, 10}, {7, 19}, {5, 19}, {5, 17}}));
         p.setPen(InkPen(1.6, kBlue));
         p.drawLine(QPointF(4, 20), QPointF(3, 21));
       }},
      {2086, [](QPainter& p) {
         p.setPen(InkPen(1.6));
         p.setBrush(kTeal);
         p.drawRect(QRectF(4, 6, 16, 12));
       }},
      {2090, [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3.5, 5.5, 17, 13));
       }},
      {2093, [](QPainter& p) {
         p.setPen(InkPen(3.0, QColor(120, 150, 210)));
         p.setBrush(Qt::NoBrush);
         QPainterPath smear;
         smear.moveTo(3, 17);
         smear.cubicTo(8, 12, 12, 20, 21, 8);
         p.drawPath(smear);
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(240, 200, 170));
         p.drawEllipse(QPointF(18, 7), 3, 4);
       }},
      {2096, [](QPainter& p) { Letter(p, "T", kInk, 18); }},
      {2099, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(4.5, 3.5, 15, 17));
         for (int i = 0; i < 4; ++i) {
           p.setPen(InkPen(1.4, i == 0 ? kOrange : kInk));
           p.drawLine(QPointF(7, 7 + 4 * i), QPointF(17, 7 + 4 * i));
         }
       }},
      {2102, [](QPainter& p) {
         p.setPen(InkPen(1.6));
         p.setBrush(kTeal);
         p.drawPolygon(QPolygonF({{4, 18}, {8, 5}, {14, 10}, {20, 4}, {19, 19}}));
       }},
      {2105, [](QPainter& p) {
         p.setPen(InkPen(2.0));
         p.drawLine(QPointF(4, 19), QPointF(20, 5));
       }},
      {2108, [](QPainter& p) { Magnifier(p, QPointF(10, 10), 6); }},
      {2111, [](QPainter& p) {
         p.setPen(InkPen(1.6));
         p.setBrush(kTeal);
         p.drawEllipse(QRectF(3, 5, 18, 14));
       }},
      {2120, [](QPainter& p) {
         p.setPen(InkPen(1.6, kOrange));
         for (int i = 0; i < 8; ++i) {
           const qreal a = i * 3.14159 / 4;
           // The rays run from radius 6 to 9.5 and so start outside the disc of radius 4.5 drawn
           // afterwards. For i = 2 the angle points down, since y grows downward, and the ray goes
           // from about (12, 18) to (12, 21.5).
           p.drawLine(QPointF(12 + std::cos(a) * 6, 12 + std::sin(a) * 6), QPointF(12 + std::cos(a) * 9.5, 12 + std::sin(a) * 9.5));
         }
         p.setBrush(kYellow);
         p.setPen(InkPen(1.2, kOrange));
         p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
       }},
      {2126, [](QPainter& p) {
         Squares(p, QPointF(2.5, 2.5), QPointF(11.5, 11.5), kRed, kBlue);
         Arrow(p, QPointF(15, 4), QPointF(20, 9), kInk);
       }},
      {2129, [](QPainter& p) {
         p.setPen(InkPen(1.0));
         for (int i = 0; i < 4; ++i) {
           p.drawLine(QPointF(4 + 5.3 * i, 4), QPointF(4 + 5.3 * i, 20));
           p.drawLine(QPointF(4, 4 + 5.3 * i), QPointF(20, 4 + 5.3 * i));
         }
       }},
      {2132, [](QPainter& p) {
         p.setPen(InkPen(2.2));
         // Polylines stay open; drawPolygon would add a closing edge across each corner piece.
         p.drawPolyline(QPolygonF({{7, 2}, {7, 17}, {22, 17}}));
         p.drawPolyline(QPolygonF({{2, 7}, {17, 7}, {17, 22}}));
       }},
      {2135, [](QPainter& p) { CurvedArrow(p, false, kBlue); }},
      {2138, [](QPainter& p) { CurvedArrow(p, true, kBlue); }},
      {2141, [](QPainter& p) {
         Squares(p, QPointF(2.5, 2.5), QPointF(11.5, 11.5), kInk, kPaper);
         Arrow(p, QPointF(16, 3), QPointF(20, 8), kOrange);
       }},
      {2144, [](QPainter& p) { Letter(p, "R", kRed); }},
      {2147, [](QPainter& p) { Letter(p, "G", kGreen); }},
      {2150, [](QPainter& p) { Letter(p, "B", kBlue); }},
      {2153, [](QPainter& p) { Letter(p, "A", QColor(110, 110, 118)); }},
      {2156, [](QPainter& p) { TextLines(p, 0); }},
      {2159, [](QPainter& p) { TextLines(p, 2); }},
      {2162, [](QPainter& p) { TextLines(p, 1); }},
      {2165, [](QPainter& p) {
         p.setPen(InkPen(1.4));
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(12, 12), 8, 8);
         p.setBrush(kInk);
         // Angles are again in sixteenths of a degree: from twelve o'clock the pie sweeps 180
         // degrees counter-clockwise and darkens the left half. Its rectangle is the same circle
         // as the ellipse above, with centre (12, 12) and radius 8.
         p.drawPie(QRectF(4, 4, 16, 16), 90 * 16, 180 * 16);
       }},
      {2171, [](QPainter& p) {
         p.setPen(QPen(kInk, 1.0, Qt::DashLine));
         p.drawLine(QPointF(12, 2), QPointF(12, 22));
         p.setPen(InkPen(1.2));
         p.setBrush(kTeal);
         // The two triangles mirror each other about the dashed line at x = 12, so each x on the
         // left has 24 minus x on the right: 10 and 14, 3 and 21. The next glyph does the same
         // with y.
         p.drawPolygon(QPolygonF({{10, 5}, {10, 19}, {3, 19}}));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF({{14, 5}, {14, 19}, {21, 19}}));
       }},
      {2174, [](QPainter& p) {
         p.setPen(QPen(kInk, 1.0, Qt::DashLine));
         p.drawLine(QPointF(2, 12), QPointF(22, 12));
         p.setPen(InkPen(1.2));
         p.setBrush(kTeal);
         p.drawPolygon(QPolygonF({{5, 10}, {19, 10}, {19, 3}}));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF({{5, 14}, {19, 14}, {19, 21}}));
       }},
      {2177, [](QPainter& p) { CurvedArrow(p, false, kTeal); }},
      {2180, [](QPainter& p) { CurvedArrow(p, true, kTeal); }},
      {2186, [](QPainter& p) {
         p.setPen(QPen(kInk, 1.0, Qt::DashLine));
         p.drawRect(QRectF(2.5, 2.5, 19, 19));
         p.setPen(InkPen(1.2));
         p.setBrush(kTeal);
         p.drawRect(QRectF(7.5, 7.5, 9, 9));
       }},
      {2189, [](QPainter& p) {
         p.setPen(QPen(kInk, 1.0, Qt::DashLine));
         // This rectangle takes the brush it finds. DrawKeyGlyph leaves none and the frame stays
         // hollow; DrawIconPicture has the paper brush set for key 20002, so there it is filled.
         p.drawRect(QRectF(2.5, 2.5, 19, 19));
         Squares(p, QPointF(4.5, 4.5), QPointF(9.5, 9.5), kOrange, kTeal);
       }},
      {2192, [](QPainter& p) { Squares(p, QPointF(2.5, 2.5), QPointF(11.5, 11.5), kOrange, kTeal); }},
      {2195, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kTeal);
         // The lower layer goes first, because the upper one overlaps it between y = 11 and y =
         // 13.
         p.drawPolygon(QPolygonF({{2, 15}, {12, 19}, {22, 15}, {12, 11}}));
         p.setBrush(kOrange);
         p.drawPolygon(QPolygonF({{2, 9}, {12, 13}, {22, 9}, {12, 5}}));
       }},
      {2198, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kOrange);
         const QPointF at[] = {{2.5, 2.5}, {14.5, 2.5}, {2.5, 14.5}, {14.5, 14.5}};
         for (const QPointF& a : at) p.drawRect(QRectF(a, QSizeF(7, 7)));
       }},
      {2228, [](QPainter& p) { Squares(p, QPointF(9.5, 9.5), QPointF(3.5, 3.5), kOrange, QColor(200, 200, 200, 140)); }},
      {2231, [](QPainter& p) { Squares(p, QPointF(3.5, 3.5), QPointF(9.5, 9.5), QColor(200, 200, 200), kOrange); }},
      {2234, [](QPainter& p) {
         Squares(p, QPointF(3.5, 3.5), QPointF(10.5, 10.5), kOrange, QColor(200, 200, 200));
         Arrow(p, QPointF(7, 19), QPointF(7, 23), kInk);
       }},
      {2237, [](QPainter& p) {
         Squares(p, QPointF(3.5, 3.5), QPointF(10.5, 10.5), QColor(200, 200, 200), kOrange);
         Arrow(p, QPointF(19, 6), QPointF(19, 1.5), kInk);
       }},
      {2243, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(QColor(170, 176, 184));
         p.drawRect(QRectF(6.5, 7.5, 11, 13));
         p.drawRect(QRectF(4.5, 5.5, 15, 2));
         p.drawRect(QRectF(9.5, 3.5, 5, 2));
         for (int i = 0; i < 3; ++i) p.drawLine(QPointF(9 + 3 * i, 10), QPointF(9 + 3 * i, 18));
       }},
      // Explorer-bar tree images.
      {3000, [](QPainter& p) { Disk(p); }},
      {3003, [](QPainter& p) { Folder(p, false); Arrow(p, QPointF(16, 2), QPointF(16, 12), kTeal); }},
      {3004, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(12, 12), 9, 9);
         p.setBrush(Qt::NoBrush);
         p.setPen(InkPen(1.0, kPaper));
         p.drawEllipse(QRectF(8, 3, 8, 18));
         p.drawLine(QPointF(3, 12), QPointF(21, 12));
       }},
      {3005, [](QPainter& p) { Folder(p, false); }},
      {3006, [](QPainter& p) { Folder(p, true); }},
      {3007, [](QPainter& p) { Sheet(p, 4, 2, 16, 20); Letter(p, "?", kOrange, 12); }},
      {3008, [](QPainter& p) { Sheet(p, 3, 2, 13, 16); Sheet(p, 8, 6, 13, 16); p.fillRect(QRectF(10, 12, 9, 2), kOrange); }},
      {3009, [](QPainter& p) { Sheet(p, 3, 2, 13, 16); Sheet(p, 8, 6, 13, 16); }},
      {3010, [](QPainter& p) { Sheet(p, 5, 2, 14, 20); p.fillRect(QRectF(8, 10, 8, 6), kTeal); }},
      {3011, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kGreen);
         QPainterPath piece;
         piece.addRect(QRectF(4, 8, 14, 12));
         piece.addEllipse(QPointF(11, 8), 3, 3);
         piece.addEllipse(QPointF(18, 14), 3, 3);
         p.drawPath(piece.simplified());
       }},
      {3012, [](QPainter& p) {
         p.setPen(InkPen(1.2));
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(10, 10), 7, 7);
         Arrow(p, QPointF(13, 20), QPointF(21, 12), kOrange);
       }},
      {3013, [](QPainter& p) { WindowGlyph(p, QRectF(2.5, 4.5, 19, 4), kBlue); }},
      {3014, [](QPainter& p) {
         p.setPen(InkPen(1.2, kOrange.darker(120)));
         p.setBrush(kYellow);
         QPolygonF star;
         for (int i = 0; i < 10; ++i) {
           // The angle starts straight up and advances by 36 degrees, while the radius alternates
           // between 10 for a point and 4 for a notch. Point 0 is at (12, 2.5), and point 5, a
           // notch, is at about (12, 16.5).
           const qreal a = -3.14159 / 2 + i * 3.14159 / 5;
           const qreal r = (i % 2 == 0) ? 10 : 4;
           star << QPointF(12 + std::cos(a) * r, 12.5 + std::sin(a) * r);
         }
         p.drawPolygon(star);
       }},
  };
  return table;
}

// Glyphs 2201..2225 are the nine alignment positions.
Painter AlignmentPainter(int baseKey) {
  // The base keys are 3 apart: 2201 gives position 0, 2213 gives 4, the centre, and 2225 gives 8.
  // The position is captured by value because the returned painter runs after this function has
  // ended.
  const int position = (baseKey - 2201) / 3;
  return [position](QPainter& p) { AlignmentDot(p, position); };
}

// A QImage made from a size and a format holds undefined pixels until it is filled, so clearing it
// is needed before glyphs with transparent parts are drawn on it.
QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A mix of `colour` toward grey, keeping alpha, used for every disabled look.
QImage Greyed(const QImage& source, int lightness) {
  // Straight alpha is needed for the sums below: premultiplied channels would make
  // half-transparent edge pixels look darker than they are. The result goes back to the
  // premultiplied format that the other glyph images use.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(row[x]);
      // Moves the grey value two thirds of the way to `lightness`, which has to be within 0 to 255
      // to keep the result there. A grey of 60 becomes 120 for lightness 150, and 190 for 255. The
      // alpha falls to two thirds, so an opaque pixel ends at 170.
      const int value = (grey + 2 * lightness) / 3;
      row[x] = qRgba(value, value, value, qAlpha(row[x]) * 2 / 3);
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Smooth value noise for the face texture, from a fixed seed so every build draws the same face.
double Lattice(int x, int y) {
  // Unsigned arithmetic wraps by definition, so the same lattice point gives the same value on
  // each platform. Signed integers would make the overflow undefined.
  uint32_t h = (static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u) ^ 0x5bd1e995u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The lowest 16 bits divided by 65535 give a value from 0 to 1, both ends included.
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Blends the lattice values at the four corners of the cell around (x, y), first along x on its
// upper and lower edge and then along y. The result stays within 0 to 1. `period` is the number of
// cells after which the pattern repeats and must be above zero.
double SmoothNoise(double x, double y, int period) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  // The weights follow 3t² - 2t³, which is flat at both ends, so no creases show where cells meet.
  // A quarter of the way into a cell the weight is about 0.156 instead of 0.25.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // The remainder of a negative number is negative in C++, so the period is added and the
  // remainder taken again. With period 8, index -1 becomes 7 and index 8 becomes 0, which joins
  // the last cell to the first.
  auto at = [period](int i, int j) { return Lattice(((i % period) + period) % period, ((j % period) + period) % period); };
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

}  // namespace

// The scale maps the 24-unit grid to `size` pixels, so a 16-pixel picture is drawn at two thirds.
// The table is asked first, then the range of alignment keys, and a key that matches neither gets
// the neutral block. The background stays transparent, so callers can lay the picture on a face of
// their own.
QImage DrawKeyGlyph(int baseKey, int size) {
  QImage image = Blank(size, size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(size / 24.0, size / 24.0);
  const auto& table = GlyphTable();
  auto found = table.find(baseKey);
  if (found != table.end())
    found->second(painter);
  else if (baseKey >= 2201 && baseKey <= 2225)
    AlignmentPainter(baseKey)(painter);
  else
    Neutral(painter);
  return image;
}

QImage DrawFaceTexture() {
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // 64 pixels divided by 8 make 8 cells, and divided by 2 make 32, which are the periods
      // passed in; the texture therefore tiles without a seam. A new image size or divisor needs a
      // matching period. The weights add up to 1, so n stays within 0 to 1.
      const double n = 0.6 * SmoothNoise(x / 8.0, y / 8.0, 8) + 0.4 * SmoothNoise(x / 2.0, y / 2.0, 32);
      // The shift lies between -9 and 9 and is cut toward zero. For n = 0.75 it is 4, which gives
      // the pixel (218, 214, 208).
      const int offset = static_cast<int>((n - 0.5) * 18.0);
      image.setPixel(x, y, qRgb(kFace.red() + offset, kFace.green() + offset, kFace.blue() + offset + 2));
    }
  return image;
}

QImage DrawIconPicture(int key) {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.5));
  // Key 20000 gets a teal plate and other keys a paper one. The brush stays set when the glyph's
  // painter runs, so a painter that sets none inherits it.
  p.setBrush(key == 20000 ? kTeal : kPaper);
  p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
  // The glyph is drawn at 0.7 of the plate's size: 24 units become 22.4 pixels. The translation
  // comes after the scaling and is therefore in glyph units, so 5 units are about 4.7 pixels and
  // the glyph ends up nearly centred.
  p.scale(32 / 24.0 * 0.7, 32 / 24.0 * 0.7);
  p.translate(5, 5);
  const int glyphs[] = {1049, 3010, 2189, 3009};
  const auto& table = GlyphTable();
  // Keys 20000 to 20003 choose the four glyphs in order, so 20002 takes 2189. The mask keeps the
  // index within the array and makes 20004 start over. at() throws if the chosen glyph is no
  // longer in the table.
  table.at(glyphs[(key - 20000) & 3])(p);
  return image;
}

// Returns a 32 by 32 picture for ids DrawToolCursor does not draw, and writes the hot spot through
// both pointers, which must not be null. The hot spot starts at the centre, and a case changes
// just the coordinates that differ.
QImage DrawCursorPicture(int id, int* hotX, int* hotY) {
  // The magnifier, the pointing hand and the dropper are drawn with the tool cursors; the theme's cursor
  // group 2083 is the dropper too.
  if (QImage tool = DrawToolCursor(id == 2083 ? 203 : id, hotX, hotY); !tool.isNull()) return tool;
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  *hotX = 16;
  *hotY = 16;
  switch (id) {
    case 191:
      Hand(p, true);
      *hotX = 15;
      *hotY = 14;
      break;
    case 301:
      p.setPen(QPen(kRed, 3));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(16, 16), 11, 11);
      p.drawLine(QPointF(8, 8), QPointF(24, 24));
      break;
    case 302:
      // Only the x of the hot spot is changed for the closed hand; y stays at 16.
      Hand(p, false);
      *hotX = 15;
      break;
    default:  // 303, the plain cross
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(QPointF(16, 2), QPointF(16, 30));
      p.drawLine(QPointF(2, 16), QPointF(30, 16));
      break;
  }
  return image;
}

// Draws a complete opaque 24-pixel button: face, one-pixel bevel, then the glyph. Pressing darkens
// the face, swaps the bevel's colours and moves the glyph; a disabled button keeps the normal face
// and bevel.
QImage DrawToolButton(int baseKey, ButtonState state) {
  QImage image(24, 24, QImage::Format_RGB32);
  const QColor face = state == ButtonState::kPressed ? kFace.darker(110) : kFace;
  image.fill(face);
  QPainter p(&image);
  const QColor light = face.lighter(130);
  const QColor dark = face.darker(150);
  const bool sunken = state == ButtonState::kPressed;
  // Light at the top and left with dark at the bottom and right looks raised, and the reverse
  // looks pushed in. The second pair of lines is drawn later, so it owns the two corners that both
  // pairs share.
  p.setPen(sunken ? dark : light);
  p.drawLine(0, 0, 23, 0);
  p.drawLine(0, 0, 0, 23);
  p.setPen(sunken ? light : dark);
  p.drawLine(0, 23, 23, 23);
  p.drawLine(23, 0, 23, 23);
  // A 20-pixel glyph leaves 2 pixels on each side. Shifted by one it still ends at pixel 22, clear
  // of the bevel at 23.
  QImage glyph = DrawKeyGlyph(baseKey, 20);
  if (state == ButtonState::kDisabled) {
    // The lighter copy goes one pixel down and right, and the darker one lies over it. What
    // remains visible of the first is a bright edge, which makes the glyph look engraved; the
    // other order would hide the dark copy.
    p.drawImage(3, 3, Greyed(glyph, 255));
    p.drawImage(2, 2, Greyed(glyph, 120));
  } else {
    // A pressed glyph moves one pixel down and right along with the sunken bevel.
    const int offset = sunken ? 3 : 2;
    p.drawImage(offset, offset, glyph);
  }
  return image;
}

// The picture has no frame and keeps its transparent background. The disabled twin is computed
// from the same glyph, so a change to a painter reaches both.
QImage DrawCommandGlyph(int baseKey, bool disabled, int size) {
  QImage glyph = DrawKeyGlyph(baseKey, size);
  return disabled ? Greyed(glyph, 150) : glyph;
}
