/*
 * Runs an uninstallation in front of the user: reads the log, asks, removes and reports.
 * RunUninstallWithWindows returns 0 when no failure was reported, 1 when the log cannot be read or
 * something failed, and 2 when the user declines. The boxes block until answered, so the removal
 * does not start before the question is settled.
 */
#include "setup/uninstall_app.h"

#include <QMessageBox>

#include <vector>

#include "platform/registry_store.h"
#include "setup/setup_icon.h"
#include "setup/setup_keys.h"
#include "setup/setup_paths.h"
#include "setup/setup_text.h"
#include "setup/uninstall_log.h"
#include "setup/uninstall_run.h"

namespace {

// The name the installation was entered under for uninstalling, read before the removal takes it away.
std::string DisplayName(const std::vector<UninstallLogLine>& lines) {
  for (const UninstallLogLine& line : lines) {
    // The first line that passes decides: without a stored display name its own key text is used,
    // and later lines are not looked at.
    if (line.kind != "CreateUIReg" || platform::NormaliseKeyPath(line.text).empty()) continue;
    const auto shown = platform::RegistryReadValue(platform::RegistryRoot::LocalMachine,
                                                   std::string(kUninstallKey) + line.text, "DisplayName");
    return shown && !shown->empty() ? PrintableText(*shown) : PrintableText(line.text);
  }
  return "the installation";
}

int Show(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons);
  box.setWindowIcon(SetupIcon());
  box.setDefaultButton(defaultButton);
  return box.exec();
}

}  // namespace

int RunUninstallWithWindows(const std::string& logPath) {
  const auto lines = ReadUninstallLog(logPath);
  if (!lines) {
    Show(QMessageBox::Critical, "Uninstall", "Cannot read the uninstall log \"" + ShownName(PrintableText(logPath)) + "\".",
         QMessageBox::Ok, QMessageBox::Ok);
    return 1;
  }
  const std::string name = DisplayName(*lines);
  const std::string caption = name + " - Uninstall";
  if (Show(QMessageBox::Question, caption,
           "Remove " + name + " and all of its components?\n\nFiles you added yourself are kept.",
           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
    return 2;
  std::vector<std::string> failures;
  // RunUninstall is given the path and not the lines read above, so reading can still fail here;
  // its 0 is turned into a failure so that it is not reported as success.
  if (RunUninstall(logPath, &failures) == 0) failures.push_back("Cannot read the uninstall log.");
  if (failures.empty()) {
    Show(QMessageBox::Information, caption, name + " has been removed.", QMessageBox::Ok, QMessageBox::Ok);
    return 0;
  }
  // A line break inside a failure would split it over several lines of the list.
  for (std::string& failure : failures) failure = PrintableText(failure);
  Show(QMessageBox::Warning, caption, FailureListText(name + " could not be removed completely:", failures),
       QMessageBox::Ok, QMessageBox::Ok);
  return 1;
}
