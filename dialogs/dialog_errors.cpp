#include "dialogs/dialog_errors.h"

#include "platform/ui_hooks.h"

void ShowOutOfMemory() { platform::Ui().MessageBox("Orvex Ky", kOutOfMemoryText, false, true, false); }
