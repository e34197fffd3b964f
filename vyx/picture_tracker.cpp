/*
 * Keeps one rectangle and reshapes it with the mouse. Track or TrackRubberBand records the press
 * point and the starting edges, TrackTo works out new edges from that start, and EndTrack puts
 * them in order and reports a change. Right and bottom are exclusive, and hit testing and painting
 * share ComputeHandleRect, so a handle is hit where DrawTrackerRect draws it. Outlines invert the
 * pixels below, so drawing one twice in the same place removes it.
 */
#include "vyx/picture_tracker.h"

#include <algorithm>

#include <QPainter>

int& TrackerHandleSize() {
  static int size = 11;
  return size;
}

void LoadTrackerBitmaps() { TrackerHandleSize() = 11; }

// Handles 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom and
// left edges. With left 10, right 50 and size 11 the left handles cover x -2 to 8, the middle ones
// 25 to 35 and the right ones 51 to 61, which leaves columns 9 and 50 free.
QRect ComputeHandleRect(int handle, int left, int top, int right, int bottom, int size) {
  if (size < 0) size = TrackerHandleSize();
  int x;
  switch (handle) {
    case 0: case 3: case 7: x = left - size - 1; break;
    case 1: case 2: case 5: x = right + 1; break;
    default: x = left + (right - left) / 2 - size / 2; break;
  }
  int y;
  switch (handle) {
    case 0: case 1: case 4: y = top - size - 1; break;
    case 2: case 3: case 6: y = bottom + 1; break;
    default: y = top + (bottom - top) / 2 - size / 2; break;
  }
  return QRect(x, y, size, size);
}

void DrawSpriteFrame(QPainter& painter, const QRect& rect, bool filled) {
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(Qt::white);
  painter.setBrush(Qt::NoBrush);
  const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
  painter.drawLine(l, t, r, t);
  painter.drawLine(r, t, r, b);
  painter.drawLine(r, b, l, b);
  painter.drawLine(l, b, l, t);
  for (int handle = 0; handle < 8; ++handle) {
    const QRect square = ComputeHandleRect(handle, l, t, r, b, TrackerHandleSize() / 2);
    if (filled) {
      // Black changes nothing under XOR, so the solid squares are painted in normal mode and XOR
      // is set again afterwards.
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter.fillRect(square, Qt::black);
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
      painter.drawRect(square.adjusted(0, 0, -1, -1));
    }
  }
  painter.restore();
}

CPictureTracker::CPictureTracker(AdjustCallback owner) : owner_(std::move(owner)) {}

void CPictureTracker::SetRect(int left, int top, int right, int bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

int CPictureTracker::HitTest(int x, int y) const {
  const int l = std::min(left_, right_), r = std::max(left_, right_);
  const int t = std::min(top_, bottom_), b = std::max(top_, bottom_);
  // On a small rectangle handles can overlap; the lowest number wins, so a corner goes before an
  // edge.
  for (int handle = 0; handle < 8; ++handle) {
    if (ComputeHandleRect(handle, l, t, r, b).contains(x, y)) return handle;
  }
  if (x >= l && x < r && y >= t && y < b) return kHandleMove;
  return kHandleNone;
}

bool CPictureTracker::Track(int x, int y) {
  handle_ = HitTest(x, y);
  if (handle_ == kHandleNone) return false;
  tracking_ = true;
  startX_ = x;
  startY_ = y;
  startLeft_ = left_, startTop_ = top_, startRight_ = right_, startBottom_ = bottom_;
  return true;
}

void CPictureTracker::TrackRubberBand(int x, int y) {
  SetRect(x, y, x, y);
  startLeft_ = startRight_ = x;
  startTop_ = startBottom_ = y;
  startX_ = x;
  startY_ = y;
  handle_ = 2;  // the bottom-right corner follows the mouse
  tracking_ = true;
  rubberBand_ = true;
}

// Each call starts again from the edges saved at the press, so the owner's adjustment of one move
// does not build up in the next.
void CPictureTracker::TrackTo(int x, int y) {
  if (!tracking_) return;
  const int dx = x - startX_, dy = y - startY_;
  int l = startLeft_, t = startTop_, r = startRight_, b = startBottom_;
  switch (handle_) {
    case kHandleMove: l += dx, r += dx, t += dy, b += dy; break;
    case 0: l += dx, t += dy; break;
    case 1: r += dx, t += dy; break;
    case 2: r += dx, b += dy; break;
    case 3: l += dx, b += dy; break;
    case 4: t += dy; break;
    case 5: r += dx; break;
    case 6: b += dy; break;
    case 7: l += dx; break;
    default: return;
  }
  // QRect's second corner is inclusive, hence the minus one. Left plus width gives the exclusive
  // edge back even when it was dragged past the other side: left 10 and right 4 make a width of
  // -6, and 10 - 6 is 4 again.
  QRect adjusted(QPoint(l, t), QPoint(r - 1, b - 1));
  if (owner_) {
    owner_(handle_, adjusted);
    l = adjusted.left(), t = adjusted.top(), r = adjusted.left() + adjusted.width(), b = adjusted.top() + adjusted.height();
  }
  SetRect(l, t, r, b);
}

void CPictureTracker::ShiftStart(int dx, int dy) {
  // The press point moves with them: the edges the drag moves stay under the pointer, the others on the
  // picture.
  startX_ += dx, startY_ += dy;
  // With press and right edge at 50 and the pointer at 80, a shift of -10 still gives 40 + (80 -
  // 40) = 80 at the next TrackTo, while a left edge of 10 goes to 0. The current edges wait for
  // that call.
  startLeft_ += dx, startRight_ += dx, startTop_ += dy, startBottom_ += dy;
}

bool CPictureTracker::EndTrack() {
  const bool wasTracking = tracking_;
  tracking_ = false;
  rubberBand_ = false;
  // A rubber band drawn up or to the left has its edges swapped, so they are ordered before being
  // compared with the sorted start.
  Order();
  if (!wasTracking) return false;
  return left_ != std::min(startLeft_, startRight_) || right_ != std::max(startLeft_, startRight_) ||
         top_ != std::min(startTop_, startBottom_) || bottom_ != std::max(startTop_, startBottom_);
}

void CPictureTracker::Order() {
  if (left_ > right_) std::swap(left_, right_);
  if (top_ > bottom_) std::swap(top_, bottom_);
}

Qt::CursorShape CPictureTracker::CursorAt(int x, int y, bool handlesAllowed) const {
  const int handle = HitTest(x, y);
  if (handle == kHandleNone || (!handlesAllowed && handle != kHandleMove)) return Qt::ArrowCursor;
  // Indexed by handle number, with the move cursor at 8; kHandleNone is -1 and has to be turned
  // away first.
  static const Qt::CursorShape kShapes[9] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                             Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
  return kShapes[handle];
}

void CPictureTracker::Draw(QPainter& painter, bool asHandles) {
  const QRect frame(QPoint(std::min(left_, right_), std::min(top_, bottom_)),
                    QPoint(std::max(left_, right_), std::max(top_, bottom_)));
  if (asHandles) DrawTrackerRect(painter);
  else DrawSpriteFrame(painter, frame.adjusted(0, 0, -1, -1), false);
}

void CPictureTracker::DrawTrackerRect(QPainter& painter) {
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setBrush(Qt::NoBrush);
  const int l = std::min(left_, right_), r = std::max(left_, right_);
  const int t = std::min(top_, bottom_), b = std::max(top_, bottom_);
  if (tracking_) {
    // A skip is used up by one drawing during a drag; requested outside a drag, it waits for the
    // next one.
    if (!drawAgain_) {
      drawAgain_ = true;
    } else if (l != r || t != b) {
      painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
      painter.drawRect(l, t, r - l - 1, b - t - 1);
    }
    painter.restore();
    return;
  }
  // Handles: an outlined square with a light centre, inverted against the picture.
  painter.setPen(Qt::white);
  for (int handle : {0, 4, 1, 7, 5, 3, 6, 2}) {
    const QRect square = ComputeHandleRect(handle, l, t, r, b);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
    // Inset by 3, the fill stays clear of the outline, which a second inversion would erase; at
    // size 11 it is 5 pixels wide.
    painter.fillRect(square.adjusted(3, 3, -3, -3), Qt::white);
  }
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.drawRect(l, t, r - l - 1, b - t - 1);
  painter.restore();
}
