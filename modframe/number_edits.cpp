/*
 * Ties a number edit to its spin control and reads the number back, finding both by id in the
 * dialog.
 */
#include "modframe/number_edits.h"

#include <QIntValidator>

#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/vyx_window.h"

// The casts are unchecked: each id must name an existing control of the matching class. The
// validator is a child of the edit, which deletes it.
void BindNumberEdit(CVyxWindow* dialog, int editId, int spinId, int lower, int upper, int value) {
  auto* edit = static_cast<CVyxEdit*>(dialog->GetDlgItem(editId));
  auto* spin = static_cast<CVyxSpinButton*>(dialog->GetDlgItem(spinId));
  // A range that reaches below zero lets the edit take a sign.
  edit->setValidator(new QIntValidator(lower < 0 ? -99999 : 0, 99999, edit));
  spin->SetBuddy(edit);
  spin->SetRange(lower, upper);
  edit->SetInt(value);
}

int EditValue(const CVyxWindow* dialog, int editId) {
  return static_cast<CVyxEdit*>(dialog->GetDlgItem(editId))->GetInt();
}
