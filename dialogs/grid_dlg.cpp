/*
 * Shows the grid step in two number fields, each tied to a spin, and writes every change straight
 * into GridWidth or GridHeight, which this class uses but does not declare. OnInitDialog raises
 * both steps to at least 1 before it fills the fields, and connects each field's text signal to
 * Edited. Edited then reads the field again whenever its text changes, so there is no apply step.
 * The buttons arrive separately through OnCommand.
 */
#include "dialogs/grid_dlg.h"

#include <algorithm>

#include "dialogs/dialog_services.h"
#include "picture/options.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kControls[] = {
    {1034, ControlKind::kText, "Width :", 4, 6, 26, 10, kStyleLeft},
    {kGridWidth, ControlKind::kEdit, "", 30, 4, 30, 12},
    {kGridWidthSpin, ControlKind::kSpin, "", 60, 4, 9, 12},
    {1035, ControlKind::kText, "Height :", 4, 20, 26, 10, kStyleLeft},
    {kGridHeight, ControlKind::kEdit, "", 30, 18, 30, 12},
    {kGridHeightSpin, ControlKind::kSpin, "", 60, 18, 9, 12},
    {kGridHelp, ControlKind::kSysButton, "Help", 72, 4, 14, 14},
    {kGridAbout, ControlKind::kSysButton, "About", 86, 4, 14, 14},
    {kGridX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Grid", 104, 36, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

}  // namespace

CGridDlg::CGridDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void CGridDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetPictureButtonKeys(*this, {}, std::array{int{kGridHelp}}, kGridAbout);
  GridWidth = std::max(GridWidth, 1);
  GridHeight = std::max(GridHeight, 1);
  const std::pair<int, int> pairs[] = {{kGridWidth, kGridWidthSpin}, {kGridHeight, kGridHeightSpin}};
  for (auto [editId, spinId] : pairs) {
    auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(editId));
    auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spinId));
    // Connected before the spin is set up, so a text change made by the calls below reaches Edited
    // too. The id is copied into the lambda, which runs long after the loop variable is gone.
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, id = editId] { Edited(id); });
    spin->SetBuddy(edit);
    spin->SetRange(kGridStepRange.lower, kGridStepRange.upper);
    spin->SetPos(editId == kGridWidth ? GridWidth : GridHeight);
  }
  SetTitle("Grid");
}

void CGridDlg::Edited(int id) {
  // The edit keeps what was typed (0 stays 0); the step itself is never below 1.
  const int value = std::max(dynamic_cast<CVyxEdit*>(GetDlgItem(id))->GetInt(), 1);
  (id == kGridWidth ? GridWidth : GridHeight) = value;
  // The step just written is already at least 1; this catches the other one, should it have been
  // set lower elsewhere since the window opened.
  GridWidth = std::max(GridWidth, 1);
  GridHeight = std::max(GridHeight, 1);
}

void CGridDlg::OnCommand(int id) {
  switch (id) {
    case kGridHelp: ShowDialogHelp({"book3.hlp", 60, "book3/grid.htm"}); break;
    case kGridAbout: ShowAboutBox(); break;
    case kGridX: hide(); break;
    default: break;
  }
}
