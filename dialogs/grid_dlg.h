// The Grid window: the grid step (width and height in pixels) that the drawing tools snap to while the
// grid is on. Every edit is in force at once and keeps both steps at least 1; "X" hides the window.
#pragma once

#include "vyx/vyx_window.h"

enum GridId {
  kGridWidth = 1253,
  kGridWidthSpin = 1219,
  kGridHeight = 1132,
  kGridHeightSpin = 1223,
  kGridHelp = 1255,
  kGridAbout = 1256,
  kGridX = 1257,
};

class CGridDlg : public CVyxWindow {
 public:
  explicit CGridDlg(QWidget* parent);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void Edited(int id);
};
