// The wallpaper options: placement (Center, Stretch, Mosaic) and, for Center and Mosaic, the size.
#pragma once

#include "vyx/vyx_window.h"

struct LogoRequest;

enum AubadeControlId {
  kAubadeCenter = 1000, kAubadeStretch = 1001, kAubadeMosaic = 1002, kAubadeWidthEdit = 1004,
  kAubadeWidthLabel = 1005, kAubadeHeightEdit = 1006, kAubadeHeightLabel = 1007, kAubadeWidthSpin = 1008,
  kAubadeHeightSpin = 1009, kAubadeAspectGroup = 1010, kAubadeSizeGroup = 1011, kAubadeOk = 1015,
  kAubadeCancel = 1016, kAubadeClose = 1031, kAubadeHelp = 1125, kAubadeAbout = 1126,
};

class CAubadeOptionsDlg : public CVyxWindow {
 public:
  CAubadeOptionsDlg();
  // Shows the request's size; on OK stores the placement and size into it. 1 OK, 2 cancelled.
  int Run(LogoRequest* request);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override { EndDialog(2); }

 private:
  void EnableSize(bool enable);
  bool IsChecked(int id) const;

  LogoRequest* request_ = nullptr;
};
