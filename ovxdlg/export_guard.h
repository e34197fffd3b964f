// The internal-error guard around each dialog export: anything that escapes the export's body is
// reported once per library and process in the library's own message box, and the export answers its
// failure value; the caller goes on.
#pragma once

#include <QApplication>
#include <QThread>

inline constexpr const char* kFaultscopeCaption = "Brelix Faultscope";
extern const char* const kFaultscopeText;

// Shows the Faultscope message unless one was shown before; never throws.
void ReportInternalError();

template <typename Result, typename Body>
Result GuardExport(Result failure, Body&& body) {
  // The dialogs need the caller's application object; without one there is nothing to show. Windows
  // live on its thread only: a call from any other thread answers without one.
  if (QApplication::instance() == nullptr || QThread::currentThread() != QApplication::instance()->thread())
    return failure;
  try {
    return body();
  } catch (...) {
    ReportInternalError();
    return failure;
  }
}

// The failure value of the message box export: a question (Yes and No shown) answers -1, as the X button
// does, so that no caller takes an internal error for "No"; any other message box answers 0.
inline int MessageBoxFailure(int showYes, int showNo) { return showYes != 0 && showNo != 0 ? -1 : 0; }
