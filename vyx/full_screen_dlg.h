// CFullScreenDlg: a picture 1:1 over the whole screen, on a surround brush where it does not cover the
// screen. Its scroll bars show only while the pointer is near the right or bottom edge; any key or
// click closes it with result 1.
#pragma once

#include <QBrush>
#include <QDialog>

#include "vyx/zoom_view.h"

class CPicture;
class QScrollBar;

class CFullScreenDlg : public QDialog {
 public:
  // The pointer distance from an edge below which that edge's bar shows, above which it hides.
  static constexpr int kRevealDistance = 30;
  // Whether the viewer's bars are shown, kept for the whole process across openings.
  static int horizontalBarShown;
  static int verticalBarShown;

  CFullScreenDlg(CPicture* picture, QBrush surround, QWidget* parent = nullptr);

  int DoModal() { return exec(); }
  // Lays the picture out at the current offsets and repaints.
  void Render();
  // Scroll-bar notifications: lines of 1 pixel, pages of 20; codes above 5 are ignored.
  void OnHScroll(int code, int position);
  void OnVScroll(int code, int position);

  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  QScrollBar* HorizontalBar() const { return horizontal_; }
  QScrollBar* VerticalBar() const { return vertical_; }
  const ZoomView& View() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Layout();
  QRect ClientRect() const;
  void PlaceBars();
  // Brings both bars up to date from the view and shows `reveal`.
  void RevealBar(QScrollBar* reveal);
  // Shows the bar when the pointer comes nearer its edge than kRevealDistance, hides it when farther.
  void FollowPointer(int distance, QScrollBar* bar, int* shown, int needed);
  void Scroll(QScrollBar* bar, int code, int position, int* offset);

  CPicture* picture_;
  QBrush surround_;
  int ready_ = 0;
  ZoomView view_;
  int scrollX_ = 0;
  int scrollY_ = 0;
  int width_ = 0;
  int height_ = 0;
  int horizontalNeeded_ = 0;
  int verticalNeeded_ = 0;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
};
