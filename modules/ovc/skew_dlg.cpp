/*
 * Runs the skew dialog, whose edits show an angle less 90, so that 0 stands for no shear. On
 * opening, the stored angles are turned into shown values and the edits are bound and connected;
 * from then on a text change redraws the preview from the untouched target. Apply adds the 90 back
 * and hands the angles to the caller's struct. A busy flag, set from construction, holds back
 * drawing until the setup is complete.
 */
#include "modules/ovc/skew_dlg.h"

#include <algorithm>

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/ovc/ovc_filters.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kSkewControls[] = {
    {1013, ControlKind::kText, "Horizontal Angle :", 8, 8, 62, 10, kStyleLeft},
    {kSkewHorizontal, ControlKind::kEdit, "", 72, 6, 34, 12},
    {kSkewHorizontalSpin, ControlKind::kSpin, "", 106, 6, 10, 12},
    {1012, ControlKind::kText, "\xC2\xB0", 118, 8, 8, 10, kStyleLeft},
    {1019, ControlKind::kText, "Vertical Angle :", 8, 24, 62, 10, kStyleLeft},
    {kSkewVertical, ControlKind::kEdit, "", 72, 22, 34, 12},
    {kSkewVerticalSpin, ControlKind::kSpin, "", 106, 22, 10, 12},
    {1018, ControlKind::kText, "\xC2\xB0", 118, 24, 8, 10, kStyleLeft},
    OVC_SMALL_PREVIEW_CONTROLS(50),
};
const DialogTemplate kSkewTemplate{"OVC - Skew", 152, 172, 0, "MS Sans Serif", 8, kSkewControls};

}  // namespace

int SkewShownValue(int angle) {
  // A shown value d applies the angle d + 90. The stored angle shows as the d in 0..180 whose angle gives
  // the same shear (cos(d + 90) = cos(angle)); shears the spin cannot reach show as the nearer end.
  auto wrap = [](int64_t value) { return static_cast<int>(((value % 360) + 360) % 360); };
  // Widening to 64 bits before subtracting keeps an angle near the smallest int from overflowing.
  const int same = wrap(static_cast<int64_t>(angle) - 90);
  const int mirrored = wrap(-static_cast<int64_t>(angle) - 90);
  if (same <= 180) return same;
  if (mirrored <= 180) return mirrored;
  // A value above 270 is closer to 360, which is 0, than to 180. Angle 45 wraps to 315 and shows
  // 0; angle 300 wraps to 210 and shows 180.
  return same > 270 ? 0 : 180;
}

CSkewDlg::CSkewDlg(const CPicture* target, SkewSettings* settings)
    : COvcPreviewDlg(&kSkewTemplate, {kSmallApply, kSmallCancel, kSmallClose, kSmallHelp},
                     kSmallPaneIds, 7,
                     "plug-ins/ovc/skew.htm"),
      target_(target), settings_(settings) {}

void CSkewDlg::OnInitDialog() {
  COvcPreviewDlg::OnInitDialog();
  BindNumberEdit(this, kSkewHorizontal, kSkewHorizontalSpin, 0, 180, SkewShownValue(settings_->horizontalAngle));
  BindNumberEdit(this, kSkewVertical, kSkewVerticalSpin, 0, 180, SkewShownValue(settings_->verticalAngle));
  Check(kSmallEnable, ReadModuleSettingInt("Skew", "EnablePreview", 0));
  // The plain target fills the pane first, so there is a picture to show while the preview is off.
  display_.Copy(target_);
  Pane()->SetPictureFitted(&display_);
  for (int id : {kSkewHorizontal, kSkewVertical})
    connect(static_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this, [this] { DrawPreview(); });
  busy_ = 0;
  DrawPreview();
}

void CSkewDlg::DrawPreview() {
  // The flag also stops a redraw from starting inside another one.
  if (busy_ || !PreviewEnabled()) return;
  busy_ = 1;
  CPicture work;
  // If the skew fails, for instance because the result is too large, the pane keeps its last
  // picture.
  if (SkewPicture(target_, &work, EditValue(this, kSkewHorizontal) + 90, EditValue(this, kSkewVertical) + 90,
                  nullptr) == OvcResult::kDone)
    ShowComposed(work, false);
  busy_ = 0;
}

// The preview switch is saved here, while the angles go to the caller's struct alone.
void CSkewDlg::OnOk() {
  settings_->horizontalAngle = EditValue(this, kSkewHorizontal) + 90;
  settings_->verticalAngle = EditValue(this, kSkewVertical) + 90;
  WriteModuleSettingInt("Skew", "EnablePreview", Checked(kSmallEnable));
}
