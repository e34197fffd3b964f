// Number edits in module dialogs: an edit that takes digits only (and a sign when the range is below
// zero), stepped by its spin control.
#pragma once

class CVyxWindow;

void BindNumberEdit(CVyxWindow* dialog, int editId, int spinId, int lower, int upper, int value);
int EditValue(const CVyxWindow* dialog, int editId);
