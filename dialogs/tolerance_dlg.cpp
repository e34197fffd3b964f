/*
 * Keeps an edit field and the global Tolerance in step. Typing passes through Edited into the
 * global, and ShowTolerance copies the global back into the field at set-up and at each show. The
 * ready_ flag separates the two directions while the window is being set up.
 */
#include "dialogs/tolerance_dlg.h"

#include <algorithm>

#include "dialogs/dialog_services.h"
#include "engine/paint_host.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kControls[] = {
    {1171, ControlKind::kText, "Tolerance", 6, 8, 36, 10, kStyleLeft},
    {kToleranceEdit, ControlKind::kEdit, "", 44, 6, 30, 12},
    {kToleranceSpin, ControlKind::kSpin, "", 74, 6, 9, 12},
    {kToleranceHelp, ControlKind::kSysButton, "Help", 88, 5, 14, 14},
    {kToleranceAbout, ControlKind::kSysButton, "About", 104, 5, 14, 14},
    {kToleranceX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Tolerance", 130, 24, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

}  // namespace

CToleranceDlg::CToleranceDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void CToleranceDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetPictureButtonKeys(*this, {}, std::array{int{kToleranceHelp}}, kToleranceAbout);
  auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(kToleranceEdit));
  auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(kToleranceSpin));
  spin->SetBuddy(edit);
  spin->SetRange(0, 255);
  // Connected before the first ShowTolerance, so that filling the field already calls Edited;
  // ready_ is still false then and the global stays untouched.
  QObject::connect(edit, &QLineEdit::textChanged, this, [this] { Edited(); });
  ShowTolerance();
  SetTitle("Tolerance");
  ready_ = true;
}

void CToleranceDlg::ShowTolerance() {
  if (auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(kToleranceEdit))) edit->SetInt(Tolerance);
}

void CToleranceDlg::Edited() {
  if (!ready_) return;
  // The edit may hold anything typed; the tools get a byte.
  Tolerance = static_cast<uint8_t>(std::clamp(dynamic_cast<CVyxEdit*>(GetDlgItem(kToleranceEdit))->GetInt(), 0, 255));
}

void CToleranceDlg::showEvent(QShowEvent* event) {
  // Tolerance may have changed while the window was hidden, so the field is refreshed before it
  // appears.
  ShowTolerance();
  CVyxWindow::showEvent(event);
}

void CToleranceDlg::OnCommand(int id) {
  switch (id) {
    case kToleranceHelp: ShowDialogHelp({"book3.hlp", 64, "book3/threshold.htm"}); break;
    case kToleranceAbout: ShowAboutBox(); break;
    // Hiding keeps the window and its controls, so it can be shown again without a new set-up.
    case kToleranceX: hide(); break;
    default: break;
  }
}
