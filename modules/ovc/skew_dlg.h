// The Skew dialog: the two shear angles as shown values (the angle less 90), with the result over a
// checkerboard.
#pragma once

#include "modules/ovc/ovc_preview_dlg.h"
#include "modules/ovc/ovc_settings.h"

enum SkewDlgId {
  kSkewVertical = 1016,
  kSkewVerticalSpin = 1017,
  kSkewHorizontal = 1065,
  kSkewHorizontalSpin = 1066,
};

// The value an edit shows for a stored angle: the inverse of the Apply's shown + 90, brought into the
// spin's 0..180.
int SkewShownValue(int angle);

class CSkewDlg : public COvcPreviewDlg {
 public:
  CSkewDlg(const CPicture* target, SkewSettings* settings);

 protected:
  void OnInitDialog() override;
  void OnOk() override;
  void OnPreviewSettingsChanged() override { DrawPreview(); }

 private:
  void DrawPreview();

  const CPicture* target_;
  SkewSettings* settings_;
  int busy_ = 1;
};
