/*
 * Runs the modal picture view and turns key presses into scroll bar commands for the base viewer.
 * Keys that don't scroll go on to the base class, which closes the view.
 */
#include "ovxdlg/full_screen_view.h"

#include <QImage>
#include <QKeyEvent>

#include "vyx/list_helpers.h"

namespace {

// Setting a position beyond the end lets the bar clamp it to its end.
constexpr int kBeyondEnd = 32000;

}  // namespace

QBrush FullScreenBackground() {
  // A small diagonal weave in two greys.
  QImage pattern(8, 8, QImage::Format_RGB32);
  // x - y runs from -7 to 7, and adding 8 keeps the remainder's operand positive. Both conditions
  // repeat every 8 pixels, so the tiles join without a seam.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, ((x + y) % 4 == 0 || (x - y + 8) % 8 == 0) ? 0xFF505058 : 0xFF303036);
  return QBrush(pattern);
}

COvxFullScreenDlg::COvxFullScreenDlg(CPicture* picture) : CFullScreenDlg(picture, FullScreenBackground()) {}

// The end keys first set the thumb position and then send a page step in the same direction, while
// the arrows send the page step alone.
void COvxFullScreenDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp: OnVScroll(kScrollThumbPosition, 0), OnVScroll(kScrollPageUp, 0); break;
    case Qt::Key_PageDown: OnVScroll(kScrollThumbPosition, kBeyondEnd), OnVScroll(kScrollPageDown, 0); break;
    case Qt::Key_Home: OnHScroll(kScrollThumbPosition, 0), OnHScroll(kScrollPageUp, 0); break;
    case Qt::Key_End: OnHScroll(kScrollThumbPosition, kBeyondEnd), OnHScroll(kScrollPageDown, 0); break;
    case Qt::Key_Left: OnHScroll(kScrollPageUp, 0); break;
    case Qt::Key_Right: OnHScroll(kScrollPageDown, 0); break;
    case Qt::Key_Up: OnVScroll(kScrollPageUp, 0); break;
    case Qt::Key_Down: OnVScroll(kScrollPageDown, 0); break;
    // Returns before accept() because the base class decides what happens to this event.
    default: CFullScreenDlg::keyPressEvent(event); return;
  }
  event->accept();
}

// The view lives on the stack and DoModal blocks until it ends, so the picture has to stay valid
// for the whole call.
void RunFullScreen(CPicture* picture) {
  COvxFullScreenDlg view(picture);
  view.DoModal();
}
