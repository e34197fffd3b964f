/*
 * Chooses the scroll bar's cursor from the mouse position and the kind of mouse event, then leaves
 * the scrolling itself to QScrollBar.
 */
#include "vyx/scroll_bar.h"

#include <QMouseEvent>

#include "vyx/system_fonts.h"

CVyxScroll::CVyxScroll(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  // Without tracking, Qt sends moves only while a button is held, and the cursor would not follow
  // hovering.
  setMouseTracking(true);
}

int CVyxScroll::CursorAt(QPoint at, int message) const { return ScrollBarCursor(this, mapToGlobal(at), message); }

void CVyxScroll::mouseMoveEvent(QMouseEvent* event) {
  setCursor(VyxCursor(CursorAt(event->position().toPoint(), kMouseMoveMessage)));
  QScrollBar::mouseMoveEvent(event);
}

void CVyxScroll::mousePressEvent(QMouseEvent* event) {
  setCursor(VyxCursor(CursorAt(event->position().toPoint(), kButtonDownMessage)));
  QScrollBar::mousePressEvent(event);
}
