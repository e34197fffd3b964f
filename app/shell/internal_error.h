// The internal-error guard: an exception that escapes an event handler or an entry point is caught,
// the user is told once per process that something went wrong, and the program goes on. Memory the system
// refused (std::bad_alloc) is told as such each time instead.
#pragma once

#include <QApplication>

#include <functional>
#include <string>

inline constexpr const char* kInternalErrorTitle = "Brelix Faultscope";
inline constexpr const char* kSupportAddress = "support@brelix.invalid";

std::string InternalErrorText();

// Shows the message through the presenter the first time, and does nothing later. 1 when shown.
int ReportInternalError();
// How the message is shown; the default is the suite's message box. Should it fail, a plain box with
// the stop icon says the same.
using InternalErrorPresenter = std::function<void(const std::string& title, const std::string& text)>;
void SetInternalErrorPresenter(InternalErrorPresenter presenter);
// Lets the message be shown again (for tests).
void ResetInternalErrorReport();

// Runs the action; an exception it throws is reported and swallowed. 1 when it ended normally.
int RunGuarded(const std::function<void()>& action);

// The program's application object: every event goes through the guard.
class COrvexKyApplication : public QApplication {
 public:
  COrvexKyApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
