#include "ovxdlg/export_guard.h"

#include "include/ovx_dialogs.h"
#include "ovxdlg/library_state.h"

const char* const kFaultscopeText =
    "Faultscope reports the following message :\n"
    "An internal error occurred in the current module. This error was temporally inhibited. But Faultscope "
    "cannot evaluate the seriousness of this error and doesn\u2019t know if it will be able to contain it for a "
    "long time. Now Faultscope will unfreeze this module to let you continue what you were doing, but it is "
    "greatly recommended to save your work, exit the program and run it one more time. Please write to "
    "support@orvexky.example and explain in which circumstances the error occurred. Thank you.";

void ReportInternalError() {
  if (Library().internalError != 0) return;
  Library().internalError = 1;
  // The report goes through the message box export, itself guarded: an error while reporting is
  // swallowed there, since the flag is already set.
  ovxDlgMessageBox(kFaultscopeCaption, kFaultscopeText, 0, 1, 0);
}
