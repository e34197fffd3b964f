/*
 * Answers icon requests from one shared Qt provider, except the open folder, which comes from the
 * application style.
 */
#include "vyx/file_icons.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>
#include <QStyle>

namespace {

QFileIconProvider& Provider() {
  static QFileIconProvider provider;
  return provider;
}

constexpr int kSmallIconSize = 16;

}  // namespace

QIcon GetShell32Icon(int index) {
  switch (index) {
    case kShellDocumentIcon: return Provider().icon(QAbstractFileIconProvider::File);
    case kShellClosedFolderIcon: return Provider().icon(QAbstractFileIconProvider::Folder);
    case kShellOpenFolderIcon: return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    default: return QIcon();
  }
}

QIcon GetFileIcon(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  if (!info.exists()) return QIcon();
  return Provider().icon(info);
}

bool SameSmallIcon(const QIcon& a, const QIcon& b) {
  // With a null icon on either side, they match when both are null.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  // Equal cache keys mean the same icon contents, so the costlier pixel comparison is left to
  // icons made separately.
  if (a.cacheKey() == b.cacheKey()) return true;
  return a.pixmap(kSmallIconSize).toImage() == b.pixmap(kSmallIconSize).toImage();
}
