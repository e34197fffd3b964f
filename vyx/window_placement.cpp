#include "vyx/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

QRect KeptWithin(const QRect& window, const QRect& area) {
  QRect kept = window;
  if (kept.right() > area.right()) kept.moveRight(area.right());
  if (kept.bottom() > area.bottom()) kept.moveBottom(area.bottom());
  if (kept.left() < area.left()) kept.moveLeft(area.left());
  if (kept.top() < area.top()) kept.moveTop(area.top());
  return kept;
}

QRect GrownWithin(const QRect& before, const QRect& grown, const QRect& area) {
  if (area.contains(before)) return KeptWithin(grown, area);
  // Partly off the screen: it keeps its place past the right and bottom edges, but its caption (the top
  // and the left side band) is never pushed off.
  QRect kept = grown;
  if (kept.left() < area.left()) kept.moveLeft(area.left());
  if (kept.top() < area.top()) kept.moveTop(area.top());
  return kept;
}

QRect AvailableAreaAt(const QRect& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : window;
}
