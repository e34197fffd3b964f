/*
 * Offers a list of file paths to other programs, as URLs and as plain text, through either the
 * clipboard or a drag.
 */
#include "vyx/file_drag.h"

#include <QClipboard>
#include <QDrag>
#include <QWidget>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

// The caller owns the result until it hands it to the clipboard or a QDrag, which then takes
// ownership.
QMimeData* MakeFileListData(const std::vector<std::string>& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  QStringList lines;
  for (const std::string& path : paths) {
    urls << QUrl::fromLocalFile(QString::fromStdString(path));
    lines << QString::fromStdString(path);
  }
  data->setUrls(urls);
  data->setText(lines.join('\n'));
  return data;
}

void StartFileListDrag(QWidget* source, const std::vector<std::string>& paths, bool toClipboard) {
  // An empty list leaves the clipboard's present contents alone.
  if (paths.empty()) return;
  if (toClipboard) {
    QGuiApplication::clipboard()->setMimeData(MakeFileListData(paths));
    return;
  }
  auto* drag = new QDrag(source);
  drag->setMimeData(MakeFileListData(paths));
  // Blocks until the drag ends; copy is the default action.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

void StartSingleFileDrag(QWidget* source, const std::string& path, bool toClipboard) {
  StartFileListDrag(source, {path}, toClipboard);
}
