// The outline "zoom" that windows play when they open and close: a few inverted-looking rectangles
// stepping from one screen rectangle toward another, each drawn as four thin edge windows and advanced by
// a timer, so the caller never waits.
#pragma once

#include <vector>

class QWidget;

// A screen rectangle given by its edges (right and bottom exclusive, as window rectangles are).
struct ZoomBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const ZoomBox&) const = default;
};

// The frames of a zoom in n steps: from + k x step for k = 0 .. n - 2, each coordinate's step being
// (to - from) / n truncated; none when n <= 1. The last frame stays one step short of `to`.
std::vector<ZoomBox> ZoomFrames(const ZoomBox& from, const ZoomBox& to, int n);
// The small box at the centre of a rectangle that a closing zoom shrinks to.
ZoomBox ZoomCentreBox(const ZoomBox& box);

// Plays the frames, each shown for about 10 ms; answers the number of frames scheduled.
int ZoomRects(const ZoomBox& from, const ZoomBox& to, int n);
// With the opening animation on: from a 2-pixel box around the cursor (or the whole screen) to the
// window's screen rectangle.
int ZoomWindowOpen(QWidget* window, int steps, bool fromCursor);
int ZoomRectOpen(const ZoomBox& box, int steps, bool fromCursor);
// With the opening animation on and the window visible: from its screen rectangle to its centre box.
int ZoomWindowClose(QWidget* window, int steps);
int ZoomRectClose(const ZoomBox& box, int steps);
// Overlays still playing.
int ActiveZoomAnimations();
