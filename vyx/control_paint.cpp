/*
 * Finds what surrounds a control by climbing its parents, and paints the looks that controls
 * share. DrawParentBackground relies on ParentVyxWindow and hands the painting to the window it
 * finds. Both searches start at the parent, so a control that is itself a window or listener never
 * finds itself.
 */
#include "vyx/control_paint.h"

#include <QPainter>
#include <QWidget>

#include "vyx/dialog_template.h"
#include "vyx/system_look.h"
#include "vyx/vyx_window.h"

CVyxWindow* ParentVyxWindow(const QWidget* control) {
  for (QWidget* up = control != nullptr ? control->parentWidget() : nullptr; up != nullptr; up = up->parentWidget())
    if (auto* window = dynamic_cast<CVyxWindow*>(up)) return window;
  return nullptr;
}

CVyxListener* ParentListener(const QWidget* control) {
  for (QWidget* up = control != nullptr ? control->parentWidget() : nullptr; up != nullptr; up = up->parentWidget())
    if (auto* listener = dynamic_cast<CVyxListener*>(up)) return listener;
  return nullptr;
}

void DrawParentBackground(QPainter& painter, QWidget* control) {
  if (CVyxWindow* window = ParentVyxWindow(control))
    window->DrawChildBackground(painter, control);
  else
    painter.fillRect(control->rect(), GetSysColor(SysColor::kButtonFace));
}

void FillColumnGradient(QPainter& painter, const QRect& area, int columns, const QColor& from, const QColor& to) {
  if (columns <= 0) return;
  const int a[3] = {from.red(), from.green(), from.blue()};
  const int b[3] = {to.red(), to.green(), to.blue()};
  int step[3];
  // From 0 to 255 over 100 columns the step is 16711680 / 100 = 167116; column 50 then gets
  // 8355800 >> 16 = 127 and column 99 gets 252, so the last column stops just short of the end
  // colour.
  for (int c = 0; c < 3; ++c) step[c] = (b[c] - a[c]) * 65536 / columns;
  for (int i = 0; i < area.width(); ++i) {
    int v[3];
    for (int c = 0; c < 3; ++c) v[c] = (a[c] * 65536 + i * step[c]) >> 16;
    painter.fillRect(QRect(area.left() + i, area.top(), 1, area.height()), QColor(v[0], v[1], v[2]));
  }
}

void DrawEmbossedText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
  painter.setPen(GetSysColor(SysColor::kButtonHighlight));
  painter.drawText(rect.translated(1, 1), flags, text);
  painter.setPen(GetSysColor(SysColor::kButtonShadow));
  // Drawn second, so that the shadow colour covers the highlight where the two overlap.
  painter.drawText(rect, flags, text);
}

unsigned ControlStyleOf(const QWidget* control) {
  const QVariant style = control != nullptr ? control->property(kControlStyleProperty) : QVariant();
  return style.isValid() ? style.toUInt() : 0u;
}
