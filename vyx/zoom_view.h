// ZoomView: how a picture is laid out at a zoom inside a client rectangle. From the client area, the
// picture, the scroll position and the zoom (8.8 fixed point: 256 = 1:1) it derives the part of the
// picture drawn, where it is drawn, and what the scroll bars show. Every picture display lays itself
// out with it, so clicks map back to the same picture pixels that were drawn.
#pragma once

#include <cstdint>

#include "vyx/win_rect.h"

class CPicture;

// A scroll bar's range, page and position, as the view asks its bars to show them.
struct ScrollInfo {
  int minimum = 0;
  int maximum = 0;
  int page = 0;
  int position = 0;
  bool operator==(const ScrollInfo&) const = default;
};

struct ZoomView {
  WinRect client;              // area, in window coordinates, in which the picture is laid out
  CPicture* picture = nullptr;  // not owned
  uint8_t surround = 0;        // 1 when the drawn part does not cover the whole client area
  int16_t scrollX = 0;         // picture column and row the layout starts from
  int16_t scrollY = 0;
  int zoom = 256;              // screen pixels per 256 picture pixels
  WinRect source;              // picture pixels drawn (right and bottom exclusive)
  WinRect target;              // where the source is drawn
  WinRect visible;             // target clipped to the client area
  ScrollInfo horizontal;
  ScrollInfo vertical;
  uint8_t horizontalNeeded = 0;  // the zoomed picture does not fit across (down) the client area
  uint8_t verticalNeeded = 0;
  uint8_t centreOnPosition = 0;  // the scroll position is the centre of the shown part
  int16_t stepX = 1;             // picture pixels per line scroll
  int16_t stepY = 1;
};

// The zoom limits of clicking: a zoom must stay strictly between these after a step.
inline constexpr int kZoomFloor = 8;
inline constexpr int kZoomCeiling = 8192;
// The smallest scale a fit may choose.
inline constexpr double kSmallestFitScale = 0.03125;

// Derives source, target, visible, the scroll infos, the needed flags and the steps. 0 without a
// picture (nothing changes), else 1.
int LayoutZoomView(ZoomView* view, bool centreOnPosition);
// With `fit`, first sets the zoom that fits the picture into the client area (by halving from 1:1, or
// by the exact ratio); an empty client area then changes nothing at all. Then lays the view out with
// its own centre flag. The layout's result.
int UpdateZoomView(ZoomView* view, bool fit, bool halving);
// The picture pixel under a window point; 0 when the point is outside the visible rectangle.
int MapClientToPicture(const ZoomView* view, int x, int y, int* px, int* py);
// Zooms by the factor (2.0 doubles, anything else halves) around a window point, which becomes the
// centre of the shown part. 0 when refused: the point is outside the visible rectangle, or the new
// zoom would leave (kZoomFloor, kZoomCeiling).
int ZoomAtPoint(ZoomView* view, int x, int y, double factor);
