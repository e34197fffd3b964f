/*
 * Does the arithmetic of scrolling a picture in a client area, with no window involved. SetUp
 * stores the sizes and returns to the origin; after that every move goes through ScrollXTo or
 * ScrollYTo, which keep the position between 0 and the picture's overhang. The key handling, the
 * drawing origin and the bar tests all work from those same fields.
 */
#include "ovxdlg/full_screen_scroll.h"

#include <Qt>
#include <algorithm>

void FullScreenScroll::SetUp(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight) {
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  x_ = y_ = 0;
}

bool FullScreenScroll::ScrollXTo(int position) {
  const int next = std::clamp(position, 0, MaxX());
  const bool moved = next != x_;
  x_ = next;
  return moved;
}

bool FullScreenScroll::ScrollYTo(int position) {
  const int next = std::clamp(position, 0, MaxY());
  const bool moved = next != y_;
  y_ = next;
  return moved;
}

bool FullScreenScroll::OnKey(int key, bool* moved) {
  const int x = x_;
  const int y = y_;
  // The ends are reached by setting the position beyond them, then one page step toward them.
  constexpr int kBeyond = 32000;
  // With an overhang of 500, Page Down clamps 32000 to 500, and the page step to 520 is clamped
  // back to 500. Left at position 10 asks for -10 and lands on 0.
  switch (key) {
    case Qt::Key_PageUp: ScrollYTo(0), ScrollYBy(-kFullScreenPage); break;
    case Qt::Key_PageDown: ScrollYTo(kBeyond), ScrollYBy(kFullScreenPage); break;
    case Qt::Key_Home: ScrollXTo(0), ScrollXBy(-kFullScreenPage); break;
    case Qt::Key_End: ScrollXTo(kBeyond), ScrollXBy(kFullScreenPage); break;
    case Qt::Key_Left: ScrollXBy(-kFullScreenPage); break;
    case Qt::Key_Right: ScrollXBy(kFullScreenPage); break;
    case Qt::Key_Up: ScrollYBy(-kFullScreenPage); break;
    case Qt::Key_Down: ScrollYBy(kFullScreenPage); break;
    default: *moved = false; return false;
  }
  *moved = x != x_ || y != y_;
  return true;
}

QPoint FullScreenScroll::PictureOrigin() const {
  // A picture 40 wide in a client 1920 wide starts at 940. One scrolled by 20 starts at -20, so
  // its first 20 columns fall outside the client.
  const int left = pictureWidth_ < clientWidth_ ? (clientWidth_ - pictureWidth_) / 2 : -x_;
  const int top = pictureHeight_ < clientHeight_ ? (clientHeight_ - pictureHeight_) / 2 : -y_;
  return {left, top};
}

bool FullScreenScroll::RevealsVerticalBar(QPoint mouse) const {
  return CanScrollY() && mouse.x() >= clientWidth_ - kScrollBarRevealDistance;
}

bool FullScreenScroll::RevealsHorizontalBar(QPoint mouse) const {
  return CanScrollX() && mouse.y() >= clientHeight_ - kScrollBarRevealDistance;
}
