// The Tolerance window: edits the colour tolerance that the colour-comparing tools read (magic wand,
// similar colours, flood fill, colour replacing). Every change is in force at once; the window's "X"
// hides it.
#pragma once

#include "vyx/vyx_window.h"

enum ToleranceId {
  kToleranceEdit = 1610,
  kToleranceSpin = 1611,
  kToleranceHelp = 1231,
  kToleranceAbout = 1232,
  kToleranceX = 1233,
};

class CToleranceDlg : public CVyxWindow {
 public:
  explicit CToleranceDlg(QWidget* parent);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowTolerance();
  void Edited();

  bool ready_ = false;
};
