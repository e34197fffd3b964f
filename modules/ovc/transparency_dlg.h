// The Transparency dialog: the amount in percent, with the result over a checkerboard.
#pragma once

#include "modules/ovc/ovc_preview_dlg.h"

enum TransparencyDlgId {
  kTransparencyAmount = 1010,
  kTransparencySpin = 1011,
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
