// Drawing what a ZoomView lays out: the shown part of a picture scaled by nearest pixels, and the
// checker that fills the area around a picture smaller than its view. Only the
// asked-for area is computed, so a view can repaint a strip without touching the rest.
#pragma once

#include <QRect>
#include <QRegion>

#include "vyx/zoom_view.h"

class CPicture;
class QPainter;

// Fills the area with the one-pixel checker that surrounds a picture smaller than its view: pixel (x, y)
// is black when x + y is even, else red 0, green 128, blue 128. Only the area is drawn.
void FillChecker(QPainter& painter, const QRect& area);

// Paints the part of the view's target rectangle that lies in `area`, taking `pixels` (the view's
// picture or a copy of it of the same size). Window pixel (x, y) of the target shows picture pixel
// (source left + (x - target left) x 256 / zoom, likewise down), so any strip paints exactly what a
// full repaint would.
void DrawZoomedPicture(QPainter& painter, const ZoomView& view, const CPicture& pixels, const QRect& area);
// Copies the picture 1:1 with its top-left corner at `origin`, inside `area` only; the part of the
// area outside the picture is left alone.
void DrawPictureRect(QPainter& painter, const CPicture& picture, QPoint origin, const QRect& area);
// Whether the pixels of `before` reappear in `after` moved by whole window pixels (same zoom and
// rectangles, only the scroll position moved); answers the move.
bool ZoomViewShift(const ZoomView& before, const ZoomView& after, int* dx, int* dy);
