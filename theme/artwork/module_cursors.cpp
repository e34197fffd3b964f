#include "theme/artwork/module_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "theme/artwork/tool_cursors.h"

namespace {

constexpr int kSize = 32;
const QPointF kCentre(16.5, 16.5);  // the pixel (16, 16), the hot spot of every cursor here

// The fractal pane's aim: a ring about the point a click recentres on, ticks running out of it and a dot
// on the point itself.
void Reticle(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1.6));
  p.drawEllipse(kCentre, 6, 6);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(16, 3, 16, 9);
  p.drawLine(16, 23, 16, 29);
  p.drawLine(3, 16, 9, 16);
  p.drawLine(23, 16, 29, 16);
  p.drawPoint(16, 16);
}

// The aim with a small hourglass at its lower right while the preview is being computed.
void BusyReticle(QPainter& p) {
  Reticle(p);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({{24, 23}, {29, 23}, {27, 26}, {29, 29}, {24, 29}, {26, 26}}));
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygon({{26, 26}, {27, 26}, {29, 29}, {24, 29}}));
  p.drawLine(23, 22, 30, 22);
  p.drawLine(23, 30, 30, 30);
}

// A double arrow through the centre along the x axis of the painter's frame, `reach` pixels each way.
QPainterPath DoubleArrow(qreal reach) {
  const qreal head = 5.5, half = 5, shaft = 1.5;
  QPainterPath arrow;
  arrow.addPolygon(QPolygonF({{-reach, 0}, {-reach + head, -half}, {-reach + head, -shaft}, {reach - head, -shaft},
                              {reach - head, -half}, {reach, 0}, {reach - head, half}, {reach - head, shaft},
                              {-reach + head, shaft}, {-reach + head, half}}));
  arrow.closeSubpath();
  return arrow;
}

// A resize cursor: the double arrow turned by `degrees` (0 left-right, 90 up-down, 45 top-left to
// bottom-right, -45 top-right to bottom-left).
void Resize(QPainter& p, qreal degrees) {
  p.translate(kCentre);
  p.rotate(degrees);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(DoubleArrow(degrees == 0 || degrees == 90 ? 12 : 11));
}

// The move cursor: arrows to all four sides.
void Move(QPainter& p) {
  p.translate(kCentre);
  QPainterPath cross = DoubleArrow(12);
  cross.addPath(QTransform().rotate(90).map(DoubleArrow(12)));
  cross.setFillRule(Qt::WindingFill);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(cross.simplified());
}

struct ModuleCursorArt {
  std::string_view module;
  int id;
  void (*draw)(QPainter&);
};

const ModuleCursorArt kArt[] = {
    {"mandrel", 135, Reticle},
    {"mandrel", 136, BusyReticle},
    {"glimmet", 171, [](QPainter& p) { Resize(p, 0); }},
    {"glimmet", 172, Move},
    {"glimmet", 174, [](QPainter& p) { Resize(p, 90); }},
    {"glimmet", 1054, [](QPainter& p) { Resize(p, 45); }},
    {"glimmet", 1057, [](QPainter& p) { Resize(p, -45); }},
};

constexpr int kMandrelIds[] = {135, 136};
constexpr int kGlimmetIds[] = {171, 172, 174, 1054, 1057};

}  // namespace

std::span<const int> ModuleCursorIds(std::string_view module) {
  if (module == "mandrel") return kMandrelIds;
  if (module == "glimmet") return kGlimmetIds;
  return {};
}

QImage DrawModuleCursor(std::string_view module, int id, int* hotX, int* hotY) {
  for (const ModuleCursorArt& art : kArt) {
    if (art.module != module || art.id != id) continue;
    QImage drawing(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    {
      QPainter p(&drawing);
      p.setRenderHint(QPainter::Antialiasing);
      art.draw(p);
    }
    *hotX = 16;
    *hotY = 16;
    return FinishCursor(drawing, true);
  }
  return {};
}
