#include "app/shell/internal_error.h"

#include <QMessageBox>

#include <new>

#include "dialogs/dialog_errors.h"
#include "include/ovx_dialogs.h"

namespace {

bool gReported = false;

void ShowPlainBox(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
  box.exec();
}

// The suite's message box, with OK alone.
void ShowSuiteBox(const std::string& title, const std::string& text) {
  ovxDlgMessageBox(title.c_str(), text.c_str(), 0, 1, 0);
}

InternalErrorPresenter& Presenter() {
  static InternalErrorPresenter presenter = ShowSuiteBox;
  return presenter;
}

// Tells the user of the exception being handled: an allocation the system refused is the memory message,
// said each time; anything else is the internal error, said once.
void ReportCaughtException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    // Saying it may want memory too: when even that is refused, the program goes on silently.
    try {
      ShowOutOfMemory();
    } catch (...) {
    }
  } catch (...) {
    ReportInternalError();
  }
}

}  // namespace

std::string InternalErrorText() {
  return std::string(
             "Faultscope reports the following message :\nAn internal error occurred in the current module. This "
             "error was temporally inhibited. But Faultscope cannot evaluate the seriousness of this error and "
             "doesn\u2019t know if it will be able to contain it for a long time. Now Faultscope will unfreeze "
             "this module to let you continue what you were doing, but it is greatly recommended to save your "
             "work, exit the program and run it one more time. If you read this message, please contact Brelix "
             "at ") +
         kSupportAddress +
         " and explain what were the circumstances when this error occurred. It will help Brelix improving this "
         "program, thanks for all.";
}

int ReportInternalError() {
  if (gReported) return 0;
  gReported = true;
  try {
    Presenter()(kInternalErrorTitle, InternalErrorText());
  } catch (...) {
    // The suite's own box failed too: the plain one says the same.
    try {
      ShowPlainBox(kInternalErrorTitle, InternalErrorText());
    } catch (...) {
    }
  }
  return 1;
}

void SetInternalErrorPresenter(InternalErrorPresenter presenter) {
  Presenter() = presenter ? std::move(presenter) : InternalErrorPresenter(ShowSuiteBox);
}

void ResetInternalErrorReport() { gReported = false; }

int RunGuarded(const std::function<void()>& action) {
  try {
    action();
    return 1;
  } catch (...) {
    ReportCaughtException();
    return 0;
  }
}

COrvexKyApplication::COrvexKyApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool COrvexKyApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCaughtException();
    return false;
  }
}
