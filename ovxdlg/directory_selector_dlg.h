// Choosing a folder in a directory tree.
#pragma once

#include <QString>

#include "vyx/vyx_window.h"

class CVyxDirTree;

enum DirectorySelectorId {
  kDirTree = 1002,
  kDirMessage = 1004,
  kDirClose = 1206,
  kDirOk = 1001,
  kDirCancel = 1003,
};

class CDirectorySelectorDlg : public CVyxWindow {
 public:
  // `path` is the caller's buffer of kOvxPathBufferSize bytes: the folder to select first, the chosen
  // folder after OK.
  CDirectorySelectorDlg(const char* message, char* path);

  CVyxDirTree* Tree() const;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void reject() override;

 private:
  QString message_;
  char* path_;
};

// 1 when a folder was chosen (and written into the buffer), else 0 with the buffer unchanged.
int RunDirectorySelector(const char* message, char* path);
