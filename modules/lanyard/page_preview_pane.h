// The pane that shows a generated web page. The HTML saver talks to it only through this interface.
#pragma once

#include <QTextBrowser>
#include <string>

class CPagePreviewPane {
 public:
  virtual ~CPagePreviewPane() = default;
  // Shows the page at that path with the pictures it names beside it.
  virtual void Navigate(const std::string& path) = 0;
};

// The pane as a text browser showing the local file; links are not followed.
class CTextBrowserPane : public QTextBrowser, public CPagePreviewPane {
 public:
  explicit CTextBrowserPane(QWidget* parent);
  void Navigate(const std::string& path) override;
  // The page last shown, for tests.
  const std::string& Page() const { return page_; }

 private:
  std::string page_;
};
