// The window shown while the setup installs: the current operation, its source and destination, and a bar
// of the entries done.
#pragma once

#include <QDialog>

#include <string>

enum InstallProgressControl {
  kProgressBar = 1028,
  kOperationText = 1029,
  kSourceText = 1030,
  kToText = 1031,
  kDestinationText = 1032,
  kProgressAnimation = 1033,
  kProgressIcon = 1042,
};

class CInstallProgressDlg : public QDialog {
 public:
  explicit CInstallProgressDlg(QWidget* parent = nullptr);
  // While the dialog exists, ShowInstallProgress reports to it.
  ~CInstallProgressDlg() override;
};

// The archives' progress callback: what = 0 sets the bar's range to count, what = 1 moves it to position
// and shows the four texts shortened to 35 characters. Repaints at once (the installation runs on the UI
// thread) and always answers 1.
int ShowInstallProgress(int what, int count, int position, const std::string& operation, const std::string& source,
                        const std::string& to, const std::string& destination);
