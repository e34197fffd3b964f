// CVyxFrameWnd: the base of the plain frame windows that extension modules show. It keeps the desktop's
// title bar, which shows the caption's title and icon, follows activation, and reloads the system fonts
// and caption colours when the desktop's change.
#pragma once

#include <QMainWindow>

#include "vyx/command_target.h"
#include "vyx/frame_caption.h"

class CVyxFrameWnd : public QMainWindow, public CVyxCommandTarget {
 public:
  explicit CVyxFrameWnd(QWidget* parent = nullptr);

  CVyxFrameCaption& Caption() { return caption_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  CVyxFrameCaption caption_;
};
