/*
 * Sorts read-me pages by kind, hands them to the desktop's own programs and asks the user for
 * folders. OpenSetupPage uses ClassifyPage to stop missing help files before OpenWithShell, which
 * reports 1 whatever the desktop answers. The cursor and the dialog belong to Qt's GUI, so an
 * application object must exist first.
 */
#include "setup/setup_shell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <filesystem>

#include "platform/text_case.h"
#include "setup/setup_paths.h"

int ClassifyPage(const char* page) {
  if (page == nullptr) return -1;
  const std::string text = page;
  if (text.size() >= 7 && platform::EqualsNoCase(text.substr(0, 7), "http://")) return 0;
  const std::size_t dot = text.rfind('.');
  // A dot in a folder name does not mislead this: "a.htm/b" gives "htm/b", which matches no
  // extension.
  const std::string extension = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  if (platform::EqualsNoCase(extension, "htm") || platform::EqualsNoCase(extension, "html")) return 1;
  if (platform::EqualsNoCase(extension, "hlp")) return 2;
  return -1;
}

int OpenSetupPage(const char* page) {
  if (page == nullptr) return 0;
  const std::string path = ReplaceChar(page, '\\', '/');
  std::error_code error;
  if (ClassifyPage(page) == 2 && !std::filesystem::is_regular_file(path, error)) return 0;
  return OpenWithShell(path);
}

int OpenWithShell(const std::string& file) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const QString text = QString::fromStdString(file);
  // Other text is made absolute against the current folder, since a file address needs a full
  // path.
  const QUrl url = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ? QUrl(text) : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  QDesktopServices::openUrl(url);
  QGuiApplication::restoreOverrideCursor();
  return 1;
}

std::string BrowseForFolder(QWidget* owner, const std::string& title) {
  return QFileDialog::getExistingDirectory(owner, QString::fromStdString(title)).toStdString();
}
