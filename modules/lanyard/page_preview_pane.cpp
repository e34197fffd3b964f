#include "modules/lanyard/page_preview_pane.h"

#include <QUrl>

CTextBrowserPane::CTextBrowserPane(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

void CTextBrowserPane::Navigate(const std::string& path) {
  page_ = path;
  // A new source is read again even when the path is the same as before: the preview rewrites the page.
  setSource(QUrl());
  clearHistory();
  setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}
