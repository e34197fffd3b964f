// CVyxGauge: a horizontal level bar, coloured from the left up to the value and black beyond, its colour
// moving from a start to an end colour as the value grows. The mouse sets the value; a linked edit's
// number is followed as it is typed, and the gauge writes its value back (correcting numbers out of
// range).
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "vyx/win_rect.h"

class CVyxEdit;

class CVyxGauge : public QWidget {
 public:
  explicit CVyxGauge(QWidget* parent = nullptr);

  void SetRange(int minimum, int maximum, bool redraw);
  // Follows the edit's text from now on and writes the mouse's values into it.
  void LinkEdit(CVyxEdit* edit);
  void UpdateColor();
  // The value for a mouse position: the whole client width spans the range; clamped to it.
  int ValueAt(int x) const;
  // The cursor id for a point: the pointing hand over the bar and the rest, 0 for the split cursor
  // over the split, -1 elsewhere (the default cursor). Zones exist once the gauge has painted.
  int CursorAt(QPoint at) const;

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  const std::array<uint8_t, 3>& CurrentColor() const { return current_; }
  // The split between the coloured part and the rest, from the inner rectangle.
  int SplitOf(const WinRect& inner) const;

  // What the owner sets directly: blue, green, red at the minimum and at the maximum, and the value.
  std::array<uint8_t, 3> startColor{128, 0, 196};
  std::array<uint8_t, 3> endColor{128, 0, 196};
  int value = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void SetFromMouse(int x);
  void FollowEdit();

  int minimum_ = 0;
  int maximum_ = 100;
  std::array<uint8_t, 3> current_{};
  CVyxEdit* edit_ = nullptr;
  bool busy_ = false;
  WinRect barZone_;
  WinRect restZone_;
  WinRect splitZone_;
};
