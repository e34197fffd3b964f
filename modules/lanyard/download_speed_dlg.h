// The dialog that sets the line speed of the download-time estimates.
#pragma once

#include "vyx/vyx_window.h"

enum DownloadSpeedControlId {
  kSpeedApply = 1011, kSpeedCancel = 1012, kSpeedHelp = 1014, kSpeedEdit = 1118, kSpeedLabel = 1119,
  kSpeedUnit = 1120, kSpeedSpin = 1121, kSpeedReset = 1125, kSpeedClose = 1031,
};

// 1 after "Apply" (the speed is stored and its text rebuilt), 2 after "Cancel" or "X".
class CDownloadSpeedDlg : public CVyxWindow {
 public:
  CDownloadSpeedDlg();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override { EndDialog(2); }

 private:
  void OnApply();
};
