/*
 * Shows a small form over the module's stored preview settings. Opening it loads the width, the
 * height and the switch, with Apply disabled until one of them is changed. Apply writes all three
 * back first and only then passes the size to the callback given at construction. The dialog keeps
 * no copy of the values, so the controls hold them until they are stored.
 */
#include "modules/mandrel/mandrel_prefs_dlg.h"

#include <QLineEdit>

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"

namespace {

constexpr int kNoId = -1;

const DialogControl kPrefsControls[] = {
    {kPrefsX, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
    {kPrefsHelp, ControlKind::kSysButton, "Help", 4, 22, 16, 14},
    {kNoId, ControlKind::kGroupBox, "Preview Dimensions", 26, 4, 110, 44},
    {kNoId, ControlKind::kText, "Width", 32, 18, 30, 10, kStyleLeft},
    {kPrefsWidth, ControlKind::kEdit, "", 66, 16, 40, 12},
    {kPrefsWidthSpin, ControlKind::kSpin, "", 106, 16, 10, 12},
    {kNoId, ControlKind::kText, "Height", 32, 32, 30, 10, kStyleLeft},
    {kPrefsHeight, ControlKind::kEdit, "", 66, 30, 40, 12},
    {kPrefsHeightSpin, ControlKind::kSpin, "", 106, 30, 10, 12},
    {kPrefsEnable, ControlKind::kCheckBox, "Enable Preview", 32, 54, 100, 10},
    {kPrefsApply, ControlKind::kButton, "&Apply", 142, 8, 44, 14, kStyleGroup},
    {kPrefsClose, ControlKind::kButton, "&Close", 142, 26, 44, 14},
};
const DialogTemplate kPrefsTemplate{"Preferences", 192, 70, 0, "MS Sans Serif", 8, kPrefsControls};

}  // namespace

CMandrelPrefsDlg::CMandrelPrefsDlg(ResizeCallback resize)
    : CModuleDialog(&kPrefsTemplate, {kPrefsApply, kPrefsClose, kPrefsX, kPrefsHelp}, "mandrel.hlp", 11,
                    "plug-ins/mandrel/preferences.htm"),
      resize_(std::move(resize)) {}

void CMandrelPrefsDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  BindNumberEdit(this, kPrefsWidth, kPrefsWidthSpin, 0, 32000, ReadModuleSettingInt(nullptr, "PreviewWidth", 80));
  BindNumberEdit(this, kPrefsHeight, kPrefsHeightSpin, 0, 32000, ReadModuleSettingInt(nullptr, "PreviewHeight", 60));
  Check(kPrefsEnable, ReadModuleSettingInt(nullptr, "PreviewEnable", 1));
  GetDlgItem(kPrefsApply)->setEnabled(false);
  // Connected after the edits are bound, so text set by the binding does not reach this handler
  // and Apply stays disabled until a later change.
  for (int id : {kPrefsWidth, kPrefsHeight})
    connect(static_cast<QLineEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this,
            [this] { GetDlgItem(kPrefsApply)->setEnabled(true); });
}

void CMandrelPrefsDlg::OnCommand(int id) {
  // The check box has no text signal, so its click is picked up here as a command.
  if (id == kPrefsEnable) GetDlgItem(kPrefsApply)->setEnabled(true);
  CModuleDialog::OnCommand(id);
}

void CMandrelPrefsDlg::OnOk() {
  const int width = EditValue(this, kPrefsWidth), height = EditValue(this, kPrefsHeight);
  WriteModuleSettingInt(nullptr, "PreviewWidth", width);
  WriteModuleSettingInt(nullptr, "PreviewHeight", height);
  WriteModuleSettingInt(nullptr, "PreviewEnable", Checked(kPrefsEnable));
  GetDlgItem(kPrefsApply)->setEnabled(false);
  // The callback defaults to empty, and calling an empty std::function throws. The switch is
  // stored but not passed on.
  if (resize_) resize_(width, height);
}
