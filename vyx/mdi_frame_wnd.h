// CVyxMDIFrameWnd: the base of the main frame. It keeps the desktop's title bar and shows there its
// application title followed by the active document's title in square brackets; its client is the
// workspace (a QMdiArea) that holds the child frames, and commands go to the active child frame first.
#pragma once

#include <QMainWindow>

#include "vyx/command_target.h"
#include "vyx/frame_caption.h"

class CVyxMDIChildFrm;
class QMdiArea;
class QMdiSubWindow;

class CVyxMDIFrameWnd : public QMainWindow, public CVyxCommandTarget {
 public:
  explicit CVyxMDIFrameWnd(QWidget* parent = nullptr);
  ~CVyxMDIFrameWnd() override;

  CVyxFrameCaption& Caption() { return caption_; }
  QMdiArea* MdiArea() const { return mdiArea_; }
  // The child frame the user works in, or null.
  CVyxMDIChildFrm* ActiveChildFrame() const;
  // Adds a child frame to the workspace at `size` (no larger than the workspace), cascaded from the
  // frames already there and kept inside the workspace, then shows it as the active one.
  void AddChildFrame(QMdiSubWindow* frame, QSize size);

  void SetAppTitle(const QString& text);
  const QString& AppTitle() const { return appTitle_; }
  // Recomposes the title: the application title, or "<application> - [<document>]" while a child frame
  // shows a document, cut to 1023 characters. The text itself is not used.
  void SetWindowText(const QString& text);

  bool RouteCommand(int id) override;
  void setVisible(bool visible) override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString appTitle_;
  QMdiArea* mdiArea_;
  CVyxFrameCaption caption_;
};
