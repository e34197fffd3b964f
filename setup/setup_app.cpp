/*
 * Shows the splash and, over it, the modal setup dialog, closes the splash and then starts the
 * installed program if the dialog named one. The dialog stays alive until the end of Run, because
 * its result, failure flag and program path are read after the splash has gone. Message boxes
 * asked for through CSetupUiHooks appear as critical Qt boxes over the active window.
 */
#include "setup/setup_app.h"

#include <QApplication>
#include <QMessageBox>

#include <filesystem>

#include "setup/process_start.h"
#include "setup/setup_dialog.h"
#include "setup/setup_paths.h"
#include "setup/setup_splash.h"

int CSetupUiHooks::MessageBox(const std::string& caption, const std::string& text, bool yes, bool ok, bool no) {
  QMessageBox::StandardButtons buttons;
  if (yes) buttons |= QMessageBox::Yes;
  if (ok) buttons |= QMessageBox::Ok;
  if (no) buttons |= QMessageBox::No;
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                  QApplication::activeWindow());
  return box.exec();
}

int StartInstalledProgram(const std::string& program, std::string* why) {
  std::error_code error;
  if (program.empty() || !std::filesystem::is_regular_file(program, error)) {
    if (why != nullptr) *why = "it is not there";
    return 0;
  }
  return StartProcess(true, program, {}, FolderOf(program), why);
}

int CSetupApp::Run(const std::string& setupFolder) {
  CSetupSplash splash;
  splash.Open();
  CSetupDlg dialog(&splash, setupFolder);
  const int result = dialog.exec();
  // The wipe runs whatever the dialog answered; the program ends when it has.
  splash.Close([] { QCoreApplication::quit(); });
  // The loop of dialog.exec() has ended, so the splash needs this one to close in; the quit given
  // to Close ends it.
  QCoreApplication::exec();
  if (result != QDialog::Accepted) return 0;
  if (dialog.InstallationFailed()) return 1;
  if (dialog.ProgramToStart().empty()) return 0;
  std::string why;
  if (StartInstalledProgram(dialog.ProgramToStart(), &why) == 0) {
    platform::Ui().MessageBox("Setup Error", "Cannot start " + dialog.ProgramToStart() + ": " + why + ".", false, true, false);
    return 1;
  }
  return 0;
}
