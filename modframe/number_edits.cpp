#include "modframe/number_edits.h"

#include <QIntValidator>

#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/vyx_window.h"

void BindNumberEdit(CVyxWindow* dialog, int editId, int spinId, int lower, int upper, int value) {
  auto* edit = static_cast<CVyxEdit*>(dialog->GetDlgItem(editId));
  auto* spin = static_cast<CVyxSpinButton*>(dialog->GetDlgItem(spinId));
  edit->setValidator(new QIntValidator(0, 99999, edit));
  spin->SetBuddy(edit);
  spin->SetRange(lower, upper);
  edit->SetInt(value);
}

int EditValue(const CVyxWindow* dialog, int editId) {
  return static_cast<CVyxEdit*>(dialog->GetDlgItem(editId))->GetInt();
}
