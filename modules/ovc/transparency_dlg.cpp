#include "modules/ovc/transparency_dlg.h"

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_settings.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kNoId = -1;

const DialogControl kTransparencyControls[] = {
    {1013, ControlKind::kText, "Transparency :", 8, 8, 52, 10, kStyleLeft},
    {kTransparencyAmount, ControlKind::kEdit, "", 62, 6, 36, 12},
    {kTransparencySpin, ControlKind::kSpin, "", 98, 6, 10, 12},
    {1012, ControlKind::kText, "%", 110, 8, 10, 10, kStyleLeft},
    {kNoId, ControlKind::kText, "Preview", 8, 24, 100, 10, kStyleLeft},
    {kTransparencyPane, ControlKind::kPictureView, "", 8, 34, 104, 84, 0, FrameKind::kSunken},
    {kTransparencySave, ControlKind::kSysButton, "Save", 116, 34, 16, 12, kStyleTextToolTip},
    {kTransparencyCopy, ControlKind::kSysButton, "Copy to clipboard", 116, 48, 16, 12, kStyleTextToolTip},
    {kTransparencyView, ControlKind::kSysButton, "View", 116, 62, 16, 12, kStyleTextToolTip},
    {kTransparencyExport, ControlKind::kSysButton, "Export to Orvex Ky", 116, 76, 16, 12, kStyleTextToolTip},
    {kNoId, ControlKind::kText, "0", 136, 92, 10, 8, kStyleCenter},
    {kTransparencyWell0, ControlKind::kColorWell, "", 136, 100, 12, 10},
    {kNoId, ControlKind::kText, "1", 116, 92, 16, 8, kStyleCenter},
    {kTransparencyWell1, ControlKind::kColorWell, "", 116, 100, 16, 10},
    {kTransparencyEnable, ControlKind::kCheckBox, "Enable Preview", 8, 122, 100, 10},
    {kTransparencyApply, ControlKind::kButton, "&Apply", 30, 136, 50, 14, kStyleGroup},
    {kTransparencyCancel, ControlKind::kButton, "&Cancel", 86, 136, 50, 14},
    {kTransparencyHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kTransparencyClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kTransparencyTemplate{"OVC - Transparency", 152, 156, 0, "MS Sans Serif", 8,
                                          kTransparencyControls};

}  // namespace

CTransparencyDlg::CTransparencyDlg(const CPicture* target)
    : COvcPreviewDlg(&kTransparencyTemplate,
                     {kTransparencyApply, kTransparencyCancel, kTransparencyClose, kTransparencyHelp},
                     {kTransparencyPane, kTransparencySave, kTransparencyCopy, kTransparencyView, kTransparencyExport,
                      kTransparencyWell0, kTransparencyWell1, kTransparencyEnable},
                     2, "plug-ins/ovc/transparency.htm"),
      target_(target) {}

int CTransparencyDlg::Run() { return DoModal(); }

void CTransparencyDlg::OnInitDialog() {
  COvcPreviewDlg::OnInitDialog();
  display_.Copy(target_);
  Pane()->SetPictureFitted(&display_);
  BindNumberEdit(this, kTransparencyAmount, kTransparencySpin, 0, 32000, ReadTransparencyAmount());
  Check(kTransparencyEnable, ReadModuleSettingInt("Transparency", "EnablePreview", 0));
  connect(static_cast<CVyxEdit*>(GetDlgItem(kTransparencyAmount)), &QLineEdit::textChanged, this,
          [this] { DrawPreview(); });
  DrawPreview();
}

void CTransparencyDlg::DrawPreview() {
  if (!PreviewEnabled()) return;
  CPicture work;
  if (!work.Copy(target_) || !ApplyTransparency(&work, EditValue(this, kTransparencyAmount), nullptr)) return;
  ShowComposed(work, true);
}

void CTransparencyDlg::OnOk() {
  WriteModuleSettingInt("Transparency", "Amount", EditValue(this, kTransparencyAmount));
  WriteModuleSettingInt("Transparency", "BackgroundColor0", static_cast<int>(WellColorRef(0)));
  WriteModuleSettingInt("Transparency", "BackgroundColor1", static_cast<int>(WellColorRef(1)));
  WriteModuleSettingInt("Transparency", "EnablePreview", Checked(kTransparencyEnable));
}
