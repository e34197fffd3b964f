// CFgBgColorCtrl: the foreground and background colours as two overlapping wells, the foreground at the
// top left and the background at the bottom right, each three quarters of the control's size. The owner
// sets the colours and asks which well lies under a click.
#pragma once

#include <QPolygon>
#include <QWidget>

#include "vyx/color_well.h"
#include "vyx/listener.h"

class CFgBgColorCtrl : public QWidget, public CVyxListener {
 public:
  explicit CFgBgColorCtrl(QWidget* parent = nullptr);
  ~CFgBgColorCtrl() override;

  ColorRef foreground = 0xFFFFFF;
  ColorRef background = 0;

  // 0 over the foreground well, 1 over the background well, 2 elsewhere (client coordinates). The
  // wells are known once the control has painted.
  int HitTest(QPoint point) const;
  // The wells for the control's present size: the two five-point regions that share the diagonal of the
  // square where they overlap.
  void BuildRegions();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPolygon foregroundRegion_;
  QPolygon backgroundRegion_;
};
