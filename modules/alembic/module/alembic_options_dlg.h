// The export options of the formats that have them: a colour depth and a mode, each a drop-down list
// filled for the format.
#pragma once

#include "vyx/vyx_window.h"

enum AlembicControlId {
  kAlembicOk = 1000,
  kAlembicCancel = 1002,
  kAlembicDepthList = 1005,
  kAlembicDepthGroup = 1006,
  kAlembicHelp = 1008,
  kAlembicModeGroup = 1016,
  kAlembicClose = 1019,
  kAlembicModeList = 1020,
};

class CAlembicOptionsDlg : public CVyxWindow {
 public:
  CAlembicOptionsDlg();
  // Shows the format's lists with the caller's values selected. The end code: 1 after OK (options
  // filled with the selected values), 2 after Cancel or "X" (options untouched).
  int Run(int format, int options[2]);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override { EndDialog(2); }

 private:
  int format_ = 0;
  int* options_ = nullptr;
};
