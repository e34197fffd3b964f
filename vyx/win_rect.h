// A rectangle given by its edges, right and bottom exclusive, as window code measures them.
#pragma once

#include <QRect>

// Measures, tests and shifts a rectangle without ever sorting its edges, so crossed edges give a
// negative size and contain no point. Conversion goes through width and height because
// QRect::right() is inclusive: edges 10 and 30 become x 10, width 20, and return as 10 and 30.
struct WinRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  WinRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  WinRect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
  static WinRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
  bool operator==(const WinRect&) const = default;
};
