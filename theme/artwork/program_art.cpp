/*
 * Paints small pictures and one larger splash with QPainter and returns each as a new QImage. The
 * public functions share a pattern: take a cleared image from Blank, open an antialiasing painter
 * on it, and lay shapes from back to front, so the order of the draw calls decides what covers
 * what. Emblem is the mark shared by the splash, the caption icon and the idle animation, which
 * differ in its centre, radius and turn. Nothing is kept between calls except constant colours, so
 * the functions can be called in any order.
 */
#include "theme/artwork/program_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
const QColor kDeep(22, 58, 94);
const QColor kTeal(18, 140, 150);
const QColor kAmber(240, 170, 40);

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so without this fill the areas left unpainted would
  // show garbage.
  image.fill(Qt::transparent);
  return image;
}

// Three overlapping strokes of paint: the emblem of the suite.
void Emblem(QPainter& p, QPointF centre, double radius, double turn) {
  const QColor colours[] = {QColor(220, 60, 60), QColor(60, 170, 90), QColor(50, 110, 220)};
  for (int i = 0; i < 3; ++i) {
    const double angle = turn + i * 2 * kPi / 3;
    // The centres sit 0.35 of the radius out and the discs are 0.55 wide in radius, so they
    // overlap and the whole mark reaches 0.9 of `radius`: 57.6 pixels for 64. As y grows
    // downwards, a larger `turn` moves the mark clockwise.
    const QPointF at(centre.x() + std::cos(angle) * radius * 0.35, centre.y() + std::sin(angle) * radius * 0.35);
    QColor colour = colours[i];
    colour.setAlpha(200);
    // The pen and brush stay changed after the call, so a caller that draws text or outlines next
    // must set its own pen.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, radius * 0.55, radius * 0.55);
  }
}

}  // namespace

QImage DrawSplashPicture() {
  QImage image = Blank(420, 260);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // A soft shadow under the card.
  for (int i = 8; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 10));
    // Eight faint layers shrink from 396 x 236 at (12, 14) for i = 8 to 382 x 222 at (19, 21) for
    // i = 1. Their opacity adds up where they overlap, which makes the edge soft. The largest ends
    // 6 pixels right of the card and 8 below it.
    p.drawRoundedRect(QRectF(14 - i + 6, 14 - i + 8, 392 + 2 * i - 12, 232 + 2 * i - 12), 28, 28);
  }
  QLinearGradient ground(0, 10, 0, 250);
  ground.setColorAt(0, QColor(36, 92, 140));
  ground.setColorAt(1, kDeep);
  p.setBrush(ground);
  p.setPen(QPen(QColor(255, 255, 255, 160), 2));
  p.drawRoundedRect(QRectF(10, 10, 392, 232), 26, 26);
  Emblem(p, QPointF(96, 118), 64, -kPi / 2);
  p.setPen(Qt::white);
  QFont title("DejaVu Sans", 30, QFont::Bold);
  // The pixel size replaces the 30 points given above, so the text keeps its fit in the fixed
  // rectangles whatever the screen's resolution.
  title.setPixelSize(40);
  p.setFont(title);
  p.drawText(QRectF(170, 70, 230, 50), Qt::AlignLeft | Qt::AlignVCenter, "Orvex Ky");
  QFont line("DejaVu Sans");
  line.setPixelSize(14);
  p.setFont(line);
  p.setPen(QColor(210, 230, 245));
  p.drawText(QRectF(172, 120, 230, 22), Qt::AlignLeft | Qt::AlignVCenter, "Image editor and effects suite");
  p.setPen(kAmber);
  p.drawText(QRectF(172, 146, 230, 22), Qt::AlignLeft | Qt::AlignVCenter, "Release 1.2");
  return image;
}

QImage DrawCaptionIconFrame(int index, int size) {
  QImage image = Blank(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The divisor is a double because integer division would give a scale of 0 for sizes below 32;
  // size 16 gives 0.5.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(30, 30, 30), 1.2));
  p.setBrush(QColor(250, 250, 245));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  // Dividing by 31 makes index 31 equal to index 0, so frames 0 to 30 loop without a repeated
  // picture.
  Emblem(p, QPointF(16, 16), 13, index * 2 * kPi / 31);
  return image;
}

QImage DrawCatalogIcon() {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 30, 30), 1.2));
  p.setBrush(QColor(250, 250, 245));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  // Four thumbnails in a grid.
  const QColor tiles[4] = {kTeal, kAmber, QColor(120, 160, 220), QColor(200, 90, 90)};
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(tiles[i]);
    // The remainder picks the column and the quotient the row: tile 3 lands at (17, 17) and ends
    // at 26, leaving the same 6 pixel margin as at the top left.
    p.drawRect(QRectF(6 + (i % 2) * 11, 6 + (i / 2) * 11, 9, 9));
  }
  return image;
}

QImage DrawCornucopiaThumbnail() {
  QImage image = Blank(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // This ground is opaque white, unlike the clear one of the other pictures.
  p.fillRect(image.rect(), QColor(255, 255, 255));
  // A horn opening to the right, spilling coloured dots.
  QPainterPath horn;
  horn.moveTo(1.5, 3.5);
  horn.cubicTo(5, 12, 9, 12, 11.5, 9.5);
  horn.lineTo(10, 4);
  horn.cubicTo(7, 6, 4, 6, 1.5, 3.5);
  p.setPen(QPen(QColor(90, 60, 20), 1));
  p.setBrush(kAmber);
  p.drawPath(horn);
  const QColor dots[3] = {kTeal, QColor(200, 60, 60), QColor(90, 140, 220)};
  for (int i = 0; i < 3; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(dots[i]);
    // Painted after the horn so that the dots lie over its mouth; the middle one is shifted right
    // by a pixel and still ends at 15.3, inside the picture.
    p.drawEllipse(QPointF(12.5 + (i % 2), 5.5 + 3 * i), 1.8, 1.8);
  }
  return image;
}

QImage DrawBrushLibraryPicture(bool open) {
  QImage image = Blank(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen edge(QColor(110, 72, 18), 1);
  const QColor back = kAmber.darker(125);
  // The folder's back with its tab.
  p.setPen(edge);
  p.setBrush(back);
  p.drawPolygon(QPolygonF({{1.5, 4.5}, {5.5, 4.5}, {6.5, 3}, {10.5, 3}, {11.5, 4.5}, {14.5, 4.5}, {14.5, 14.5}, {1.5, 14.5}}));
  // A paint brush standing in the folder: wooden handle, metal ferrule, a tip of paint.
  p.save();
  // The origin moves to the foot of the ferrule's side of the handle, so the rotation tilts the
  // brush about that point, with negative y towards the tip.
  p.translate(9.5, 9);
  p.rotate(open ? 20 : 12);
  p.setPen(QPen(QColor(70, 40, 20), 0.8));
  p.setBrush(QColor(168, 116, 72));
  p.drawRoundedRect(QRectF(-1.2, -1, 2.4, 7), 1, 1);
  p.setBrush(QColor(170, 176, 184));
  p.drawRect(QRectF(-1.5, -3.5, 3, 2.5));
  QPainterPath tip;
  tip.moveTo(-1.5, -3.5);
  tip.cubicTo(-1.5, -6, 0, -8, 0.5, -8.5);
  tip.cubicTo(1.5, -6.5, 1.5, -5, 1.5, -3.5);
  tip.closeSubpath();
  p.setBrush(kTeal);
  p.drawPath(tip);
  // Brings back the unrotated frame, since the front is given in picture coordinates; drawn last,
  // it hides most of the handle.
  p.restore();
  // The front: upright when closed, tipped forward when open.
  p.setPen(edge);
  p.setBrush(kAmber);
  p.drawPolygon(open ? QPolygonF({{0.5, 8}, {12.5, 8}, {15.5, 14.5}, {3, 14.5}})
                     : QPolygonF({{1.5, 7}, {14.5, 7}, {14.5, 14.5}, {1.5, 14.5}}));
  return image;
}

QImage DrawStatusAnimation(bool busy) {
  const int frames = busy ? 12 : 16;
  QImage strip = Blank(28 * frames, 28);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < frames; ++f) {
    p.save();
    // The origin becomes the centre of frame f, x = 98 for f = 3. The save and restore around each
    // frame keep these shifts from adding up.
    p.translate(28 * f + 14, 14);
    if (busy) {
      for (int d = 0; d < 8; ++d) {
        const double angle = (d - f) * 2 * kPi / 8;
        const int fade = ((d + 12 - f % 8) % 8) * 28 + 30;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kAmber.red(), kAmber.green(), kAmber.blue(), std::min(fade, 255)));
        p.drawEllipse(QPointF(std::cos(angle) * 9, std::sin(angle) * 9), 2.6, 2.6);
      }
    } else {
      // Runs through one sine period over the 16 frames: 0.5 at f = 0, 1 at f = 4, 0 at f = 12,
      // giving a centre alpha of 180, 240 and 120.
      const double glow = 0.5 + 0.5 * std::sin(f * 2 * kPi / frames);
      QRadialGradient light(QPointF(0, 0), 12);
      light.setColorAt(0, QColor(kTeal.red(), kTeal.green(), kTeal.blue(), static_cast<int>(120 + 120 * glow)));
      // Fading to alpha 0 at radius 12 leaves no visible rim and stays within the frame's half
      // width of 14.
      light.setColorAt(1, QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 0));
      p.setPen(Qt::NoPen);
      p.setBrush(light);
      p.drawEllipse(QPointF(0, 0), 12, 12);
      // One full turn over the strip, so the last frame leads back into the first.
      Emblem(p, QPointF(0, 0), 8, f * 2 * kPi / frames);
    }
    p.restore();
  }
  return strip;
}
