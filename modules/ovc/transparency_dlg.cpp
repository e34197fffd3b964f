/*
 * Runs a modal dialog that previews a change of alpha on scratch copies, so the target picture is
 * not altered here. OnInitDialog fills the controls from the module settings, and each edit of the
 * amount leads to DrawPreview. On Apply the amount leaves through the module settings, where the
 * caller has to read it, because Run returns only the dialog's result.
 */
#include "modules/ovc/transparency_dlg.h"

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_settings.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kTransparencyControls[] = {
    {1013, ControlKind::kText, "Transparency :", 8, 8, 52, 10, kStyleLeft},
    {kTransparencyAmount, ControlKind::kEdit, "", 62, 6, 36, 12},
    {kTransparencySpin, ControlKind::kSpin, "", 98, 6, 10, 12},
    {1012, ControlKind::kText, "%", 110, 8, 10, 10, kStyleLeft},
    OVC_SMALL_PREVIEW_CONTROLS(34),
};
const DialogTemplate kTransparencyTemplate{"OVC - Transparency", 152, 156, 0, "MS Sans Serif", 8,
                                          kTransparencyControls};

}  // namespace

CTransparencyDlg::CTransparencyDlg(const CPicture* target)
    : COvcPreviewDlg(&kTransparencyTemplate,
                     {kSmallApply, kSmallCancel, kSmallClose, kSmallHelp},
                     kSmallPaneIds,
                     2, "plug-ins/ovc/transparency.htm"),
      target_(target) {}

int CTransparencyDlg::Run() { return DoModal(); }

void CTransparencyDlg::OnInitDialog() {
  COvcPreviewDlg::OnInitDialog();
  display_.Copy(target_);
  Pane()->SetPictureFitted(&display_);
  BindNumberEdit(this, kTransparencyAmount, kTransparencySpin, 0, 32000, ReadTransparencyAmount());
  Check(kSmallEnable, ReadModuleSettingInt("Transparency", "EnablePreview", 0));
  // Connected after the number is bound, so filling in the first value does not draw through this
  // handler; the call below draws the first preview.
  connect(static_cast<CVyxEdit*>(GetDlgItem(kTransparencyAmount)), &QLineEdit::textChanged, this,
          [this] { DrawPreview(); });
  DrawPreview();
}

void CTransparencyDlg::DrawPreview() {
  if (!PreviewEnabled()) return;
  // Each preview starts from a fresh copy of the target, since ApplyTransparency changes its
  // picture in place and successive amounts would add up.
  CPicture work;
  if (!work.Copy(target_) || !ApplyTransparency(&work, EditValue(this, kTransparencyAmount), nullptr)) return;
  ShowComposed(work, true);
}

void CTransparencyDlg::OnOk() {
  WriteModuleSettingInt("Transparency", "Amount", EditValue(this, kTransparencyAmount));
  WriteModuleSettingInt("Transparency", "BackgroundColor0", static_cast<int>(WellColorRef(0)));
  WriteModuleSettingInt("Transparency", "BackgroundColor1", static_cast<int>(WellColorRef(1)));
  WriteModuleSettingInt("Transparency", "EnablePreview", Checked(kSmallEnable));
}
