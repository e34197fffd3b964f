/*
 * Maps a dialog's button ids to outcomes. The ids and help data given at construction are kept for
 * the window's life, and OnCommand compares each arriving id with them. A derived class supplies
 * the storing step, which runs before the window ends.
 */
#include "modframe/module_dialog.h"

#include "modframe/module_help.h"
#include "vyx/check_box.h"
#include "vyx/push_buttons.h"

namespace {
constexpr int kHelpGlyph = 1027;
}  // namespace

// The two help strings are kept as pointers, so they must outlive the dialog.
CModuleDialog::CModuleDialog(const DialogTemplate* dialogTemplate, Buttons buttons, const char* helpFile,
                             int helpTopic, const char* helpPage)
    : CVyxWindow(dialogTemplate, nullptr), buttons_(buttons), helpFile_(helpFile), helpTopic_(helpTopic),
      helpPage_(helpPage) {}

void CModuleDialog::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle(windowTitle());
  // A missing control, or one of another class, makes the cast null and gets no glyph.
  if (auto* help = dynamic_cast<CVyxSysButton*>(GetDlgItem(buttons_.help))) help->SetThemeKey(kHelpGlyph);
}

void CModuleDialog::OnCommand(int id) {
  if (id == buttons_.ok) {
    OnOk();
    EndDialog(1);
  } else if (id == buttons_.cancel || id == buttons_.close) {
    EndDialog(2);
  } else if (id == buttons_.help) {
    ShowModuleHelp(helpFile_, helpTopic_, helpPage_);
  }
}

int CModuleDialog::Checked(int id) const {
  QWidget* control = GetDlgItem(id);
  // A null control fails both casts and so reads as 0.
  if (auto* radio = dynamic_cast<CVyxRadio*>(control)) return radio->GetCheck();
  if (auto* box = dynamic_cast<CVyxCheckBox*>(control)) return box->GetCheck();
  return 0;
}

void CModuleDialog::Check(int id, int state) {
  QWidget* control = GetDlgItem(id);
  if (auto* radio = dynamic_cast<CVyxRadio*>(control)) radio->SetCheck(state, 1);
  if (auto* box = dynamic_cast<CVyxCheckBox*>(control)) box->SetCheck(state);
}
