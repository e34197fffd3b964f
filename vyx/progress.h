// CVyxProgress: a segmented progress bar of square segments with 2-pixel black gaps, coloured along a
// gradient, on black. After a task the owner can let the lit segments fade out, after which the bar
// empties itself.
#pragma once

#include <QBasicTimer>
#include <QWidget>

#include "vyx/win_rect.h"

// How an inner area of that size shows a position: the segment side (the area's height), the number
// of segments that fit and how many of them are lit. Nothing is lit when no segment fits or a segment
// stands for less than one unit of the range.
struct ProgressSegments {
  int size = 0;
  int count = 0;
  int lit = 0;
};
ProgressSegments ComputeProgressSegments(int innerWidth, int innerHeight, int lower, int upper, int position);

class CVyxProgress : public QWidget {
 public:
  explicit CVyxProgress(QWidget* parent = nullptr);
  ~CVyxProgress() override;

  // Stops a fade; the position goes to the lower bound.
  void SetRange(int lower, int upper);
  // Below the lower bound the bar shows nothing lit; above the range it shows it full.
  void SetPos(int position);
  // Fades the lit segments to black, one step every ~10 ms, then empties the bar.
  void StartFade();
  bool ShowWindow(bool show);

  int GetPos() const { return position_; }
  int IsFading() const { return fading_; }
  int FadeStep() const { return fadeStep_; }
  // The area inside the frames that the segments fill.
  WinRect InnerRect() const;

  // What the owner sets directly: red, green, blue of the first segment and toward the last.
  int startColor[3] = {255, 0, 0};
  int endColor[3] = {255, 255, 255};

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void StopFade();

  int fading_ = 0;
  int position_ = 0;
  int lower_ = 0;
  int upper_ = 100;
  int fadeStep_ = 0;
  QBasicTimer fadeTimer_;
};
