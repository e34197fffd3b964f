// CVyxMDIChildFrm: the base of the child frames inside the main frame's workspace. It paints the
// suite's caption (gradient band, icon, title, on/off tabs) and its own caption buttons and frame in the
// classic sizes, shows the active document's title, and plays the zoom animation when it opens and
// closes. A click on a tab switches it and sends the tab's id as a command.
#pragma once

#include <QMdiSubWindow>

#include "vyx/command_target.h"
#include "vyx/frame_caption.h"
#include "vyx/vyx_document.h"

class CVyxMDIFrameWnd;

// The longest document title a child frame shows, in characters.
inline constexpr int kMaxChildFrameTitle = 515;

class CVyxMDIChildFrm : public QMdiSubWindow, public CVyxCommandTarget, public CVyxDocumentFrame {
 public:
  explicit CVyxMDIChildFrm(QWidget* parent = nullptr);
  ~CVyxMDIChildFrm() override;

  CVyxFrameCaption& Caption() { return caption_; }
  const CVyxFrameCaption& Caption() const { return caption_; }
  void SetActiveDocument(CVyxDocument* document) { document_ = document; }
  CVyxDocument* GetActiveDocument() const { return document_; }
  // The frame's text: with an active document its title (cut to 515 characters), which the main frame
  // hears of too; without one the given text.
  void SetWindowText(const QString& text);
  void OnUpdateFrameTitle() override { SetWindowText(windowTitle()); }
  // The main frame whose workspace holds this frame, or null.
  CVyxMDIFrameWnd* MainFrame() const;

  void setVisible(bool visible) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CVyxFrameCaption caption_;
  CVyxDocument* document_ = nullptr;
};
