/*
 * Lets QMainWindow handle each change event first, then passes activation, font and palette
 * changes on to the caption or the system fonts; other types need nothing more.
 */
#include "vyx/frame_wnd.h"

#include <QEvent>

#include "vyx/system_fonts.h"

CVyxFrameWnd::CVyxFrameWnd(QWidget* parent) : QMainWindow(parent) { caption_.Attach(this, false); }

void CVyxFrameWnd::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  switch (event->type()) {
    case QEvent::ActivationChange:
      caption_.SetActive(isActiveWindow() ? 1 : 0);
      break;
    case QEvent::ApplicationFontChange:
      LoadSystemFonts();
      break;
    case QEvent::PaletteChange:
      caption_.OnSysColorChange();
      break;
    default:
      break;
  }
}
