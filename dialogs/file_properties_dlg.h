// The File Properties dialog: one file's desktop icon and type name, name, folder, size, owner and
// permissions, times, and the attributes the user can change and apply; "&View..." opens the file with
// the desktop's program for it. CIconWnd draws the icon over the dialog's face.
#pragma once

#include <QIcon>
#include <QWidget>

#include <string>

#include "vyx/vyx_window.h"

enum FilePropertiesId {
  kFilePropIcon = 1012,
  kFilePropName = 1032,
  kFilePropType = 13059,
  kFilePropView = 1010,
  kFilePropPath = 13065,
  kFilePropSize = 1041,
  kFilePropOwner = 1042,
  kFilePropCreated = 1043,
  kFilePropModified = 1044,
  kFilePropAccessed = 1045,
  kFilePropPermissions = 1047,
  kFilePropReadOnly = 13075,
  kFilePropHidden = 13076,
  kFilePropSystem = 13078,
  kFilePropArchive = 13077,
  kFilePropApply = 1007,
  kFilePropClose = 1008,
  kFilePropHelpButton = 1009,
  kFilePropHelp = 1125,
  kFilePropAbout = 1126,
  kFilePropCaptionX = 1031,
};

class CIconWnd : public QWidget {
 public:
  explicit CIconWnd(QWidget* parent = nullptr);

  // Sizes the window to 32 x 32 where it stands and keeps the icon; repaints when asked.
  void SetIcon(const QIcon& icon, int repaint);
  bool HasIcon() const { return hasIcon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon icon_;
  bool hasIcon_ = false;
};

class CFilePropertiesDlg : public CVyxWindow {
 public:
  explicit CFilePropertiesDlg(QWidget* parent);

  // Shows the file's properties modally; 2 ("&Close", "X").
  int Run(const std::string& path);
  // Opens the dialog modelessly on the path (the modal run does the same set-up).
  void Attach(const std::string& path);
  // Fills every field from the file.
  void Refresh();
  const std::string& Path() const { return path_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  std::string path_;
};
