// The scroll bar and the slider of Vyx windows: the desktop's own controls, which the window frames.
// The scroll bar shows where a click acts: the pointing hand over its arrows, an open hand over its
// track while the mouse moves and a closed hand when a button goes down there.
#pragma once

#include <QScrollBar>
#include <QSlider>

class CVyxScroll : public QScrollBar {
 public:
  explicit CVyxScroll(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The cursor id for a point of the bar and the mouse message that asked.
  int CursorAt(QPoint at, int message) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class CVyxSliderCtrl : public QSlider {
 public:
  // The slider fills its own background: the window leaves the area inside a frame to its control.
  explicit CVyxSliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr) : QSlider(orientation, parent) {
    setAutoFillBackground(true);
  }
};
