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
  return area.contains(before) ? KeptWithin(grown, area) : grown;
}

QRect AvailableAreaAt(const QRect& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : window;
}
