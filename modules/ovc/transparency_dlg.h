// The Transparency dialog: the amount in percent, with the result over a checkerboard.
#pragma once

#include "modules/ovc/ovc_preview_dlg.h"

enum TransparencyDlgId {
  kTransparencyHelp = 1000,
  kTransparencyClose = 1001,
  kTransparencyApply = 1002,
  kTransparencyCancel = 1003,
  kTransparencyPane = 1004,
  kTransparencySave = 1005,
  kTransparencyCopy = 1006,
  kTransparencyView = 1007,
  kTransparencyExport = 1008,
  kTransparencyWell0 = 1009,
  kTransparencyAmount = 1010,
  kTransparencySpin = 1011,
  kTransparencyEnable = 1014,
  kTransparencyWell1 = 1015,
};

class CTransparencyDlg : public COvcPreviewDlg {
 public:
  explicit CTransparencyDlg(const CPicture* target);
  // 1 on Apply with the amount stored, 2 otherwise.
  int Run();

 protected:
  void OnInitDialog() override;
  void OnOk() override;
  void OnPreviewSettingsChanged() override { DrawPreview(); }

 private:
  void DrawPreview();

  const CPicture* target_;
};
