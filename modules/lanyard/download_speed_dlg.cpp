/*
 * Shows the current line speed in an edit field with a spin and hands the field's value to
 * SetLanyardBps when Apply is pressed. Until then nothing outside the dialog changes, so Cancel
 * has nothing to undo. Apply starts disabled and is enabled by an edit or by Reset.
 */
#include "modules/lanyard/download_speed_dlg.h"

#include <QIntValidator>

#include "modules/lanyard/download_speed.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kResetGlyph = 1082;

const DialogControl kSpeedControls[] = {
    {kSpeedLabel, ControlKind::kText, "Downloading speed :", 26, 10, 70, 9, kStyleLeft},
    {kSpeedEdit, ControlKind::kEdit, "", 98, 8, 40, 12},
    {kSpeedSpin, ControlKind::kSpin, "", 138, 8, 10, 12},
    {kSpeedUnit, ControlKind::kText, "Bits per second", 152, 10, 60, 9, kStyleLeft},
    {kSpeedReset, ControlKind::kSysButton, "Reset", 26, 28, 16, 14},
    {kSpeedApply, ControlKind::kButton, "&Apply", 70, 28, 46, 14, kStyleDisabled},
    {kSpeedHelp, ControlKind::kButton, "&Help...", 70, 28, 46, 14, kStyleHidden},
    {kSpeedCancel, ControlKind::kButton, "&Cancel", 122, 28, 46, 14},
    {kSpeedClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kSpeedTemplate{"Lanyard - Options", 216, 48, 0, "MS Sans Serif", 8, kSpeedControls};

CVyxEdit* SpeedEdit(const CVyxWindow* dialog) { return static_cast<CVyxEdit*>(dialog->GetDlgItem(kSpeedEdit)); }

}  // namespace

CDownloadSpeedDlg::CDownloadSpeedDlg() : CVyxWindow(&kSpeedTemplate, nullptr) {}

void CDownloadSpeedDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Lanyard - Options");
  auto* edit = SpeedEdit(this);
  // The edit field is the validator's parent and deletes it.
  edit->setValidator(new QIntValidator(0, 99999, edit));
  auto* spin = static_cast<CVyxSpinButton*>(GetDlgItem(kSpeedSpin));
  spin->SetBuddy(edit);
  spin->SetRange(0, 32767);
  // The spin steps up to 32767, but any five-digit speed may be typed.
  edit->SetRange(0, 99999);
  edit->SetInt(static_cast<int>(LanyardBps()));
  static_cast<CVyxSysButton*>(GetDlgItem(kSpeedReset))->SetThemeKey(kResetGlyph);
  GetDlgItem(kSpeedHelp)->hide();
  // Connected after the field is filled, so that filling it leaves Apply disabled.
  connect(edit, &QLineEdit::textChanged, this, [this] { GetDlgItem(kSpeedApply)->setEnabled(true); });
}

// The validator lets 0 through; SetLanyardBps turns it into 28800.
void CDownloadSpeedDlg::OnApply() { SetLanyardBps(SpeedEdit(this)->GetInt()); }

void CDownloadSpeedDlg::OnCommand(int id) {
  switch (id) {
    case kSpeedApply:
      OnApply();
      EndDialog(1);
      break;
    case kSpeedReset:
    case kSpeedHelp:
      // Only the field is reset; the speed itself waits for Apply. If the field already shows
      // 28800 its text does not change, so Apply is enabled directly.
      SpeedEdit(this)->SetInt(static_cast<int>(kDefaultBps));
      GetDlgItem(kSpeedApply)->setEnabled(true);
      break;
    case kSpeedCancel:
    case kSpeedClose: EndDialog(2); break;
    default: break;
  }
}
