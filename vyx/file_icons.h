// File and folder icons from the desktop's icon theme: the generic document and folder icons, and the
// icon of a given file or folder.
#pragma once

#include <QIcon>

#include <string>

enum ShellIcon : int {
  kShellDocumentIcon = 0,
  kShellClosedFolderIcon = 3,
  kShellOpenFolderIcon = 4,
};

// One of the generic icons above; a null icon for any other index.
QIcon GetShell32Icon(int index);
// The icon of the file or folder at the path; null when there is none.
QIcon GetFileIcon(const std::string& path);
// Whether two icons show the same small (16-pixel) picture.
bool SameSmallIcon(const QIcon& a, const QIcon& b);
