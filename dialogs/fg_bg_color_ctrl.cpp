/*
 * Draws two overlapping colour swatches, the foreground at the top left and the background at the
 * bottom right, and shows a dropper cursor over them. Painting rebuilds both polygons from the
 * current size and fills them, and HitTest asks the same polygons, so the sensitive area follows
 * what was last painted. Until the first paint they hold no points, and the mouse is over neither
 * swatch.
 */
#include "dialogs/fg_bg_color_ctrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "vyx/system_fonts.h"
#include "vyx/vyx_window.h"

namespace {

// A one-pixel sunken frame: top and left dark, bottom and right light.
void SunkenFrame(QPainter& painter, const QRect& r) {
  // The light lines are drawn second, so the top right and bottom left corners, which both pairs
  // share, end up light.
  painter.setPen(ThemeDarkColor());
  painter.drawLine(r.left(), r.top(), r.right(), r.top());
  painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
  painter.setPen(ThemeLightColor());
  painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// The rectangle [l, r) x [t, b) as a QRect.
QRect Box(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

}  // namespace

CFgBgColorCtrl::CFgBgColorCtrl(QWidget* parent) : QWidget(parent) {
  SetOwner(this);
  // Without tracking, Qt sends move events only while a button is held, and the cursor would not
  // change on mere hovering.
  setMouseTracking(true);
}

CFgBgColorCtrl::~CFgBgColorCtrl() { SetOwner(nullptr); }

void CFgBgColorCtrl::BuildRegions() {
  const int w = width(), h = height();
  // Each swatch spans three quarters of the control, inset by 3 pixels. At 80 x 80 the foreground
  // runs from 3 to 57 and the background from 23 to 77 in both directions.
  const int fl = 3, ft = 3, fr = w * 3 / 4 - 3, fb = h * 3 / 4 - 3;
  const int bl = w - w * 3 / 4 + 3, bt = h - h * 3 / 4 + 3, br = w - 3, bb = h - 3;
  // Both polygons share the slanting edge from (fr, bt) to (bl, fb), which divides the overlap
  // between them. At 80 x 80 it runs from (57, 23) to (23, 57).
  foregroundRegion_ = QPolygon({QPoint(fl, ft), QPoint(fr, ft), QPoint(fr, bt), QPoint(bl, fb), QPoint(fl, fb)});
  backgroundRegion_ = QPolygon({QPoint(br, bb), QPoint(br, bt), QPoint(fr, bt), QPoint(bl, fb), QPoint(bl, bb)});
}

// Returns 0 for the foreground, 1 for the background and 2 for neither. The foreground is asked
// first, so it wins a point that both polygons claim.
int CFgBgColorCtrl::HitTest(QPoint point) const {
  if (foregroundRegion_.containsPoint(point, Qt::OddEvenFill)) return 0;
  if (backgroundRegion_.containsPoint(point, Qt::OddEvenFill)) return 1;
  return 2;
}

void CFgBgColorCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The themed background is drawn only when the top-level window is a CVyxWindow.
  if (auto* owner = dynamic_cast<CVyxWindow*>(window())) owner->DrawChildBackground(painter, this);
  const int w = width(), h = height();
  const QRect f = Box(0, 0, w * 3 / 4, h * 3 / 4);
  const QRect b = Box(w - w * 3 / 4, h - h * 3 / 4, w, h);
  for (const QRect& r : {f, b}) {
    SunkenFrame(painter, r);
    SunkenFrame(painter, r.adjusted(1, 1, -1, -1));
  }
  painter.setPen(ThemeLightColor());
  painter.drawPoint(f.right() - 1, b.top());
  painter.drawPoint(b.left(), f.bottom() - 1);
  painter.setPen(Qt::black);
  painter.drawRect(f.adjusted(2, 2, -2, -2));
  painter.drawRect(b.adjusted(2, 2, -2, -2));
  // Has to come before the fills, and runs on each paint so that a resized control gets matching
  // polygons.
  BuildRegions();
  painter.setPen(Qt::NoPen);
  painter.setBrush(ColorRefToQColor(foreground));
  painter.drawPolygon(foregroundRegion_, Qt::OddEvenFill);
  painter.setBrush(ColorRefToQColor(background));
  painter.drawPolygon(backgroundRegion_, Qt::OddEvenFill);
}

void CFgBgColorCtrl::mouseMoveEvent(QMouseEvent* event) {
  // Outside both swatches the control goes back to the cursor it inherits from its parent.
  if (HitTest(event->position().toPoint()) != 2) setCursor(VyxCursor(kDropperCursor));
  else unsetCursor();
}
