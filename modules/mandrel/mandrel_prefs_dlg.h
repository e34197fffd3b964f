// The fractal window's Preferences: the preview's size and the stored preview switch. Apply writes them,
// hands the new size to the fractal window and ends with 1; Close and "X" end with 2 and write nothing.
#pragma once

#include <functional>

#include "modframe/module_dialog.h"

enum MandrelPrefsId {
  kPrefsWidth = 1019, kPrefsHeight = 1020, kPrefsWidthSpin = 1036, kPrefsHeightSpin = 1037, kPrefsEnable = 1051,
  kPrefsHelp = 1061, kPrefsApply = 1063, kPrefsClose = 1064, kPrefsX = 1065,
};

class CMandrelPrefsDlg : public CModuleDialog {
 public:
  using ResizeCallback = std::function<void(int width, int height)>;
  explicit CMandrelPrefsDlg(ResizeCallback resize = {});
  int Run() { return DoModal(); }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;

 private:
  ResizeCallback resize_;
};
