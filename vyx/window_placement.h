// Keeping windows on the screen: a window that is centred, or that grows, lies within the available area of
// its screen (the desktop less its panels).
#pragma once

#include <QRect>

// The rectangle moved, not resized, to lie within the area; one larger than the area keeps its top-left
// corner at the area's.
QRect KeptWithin(const QRect& window, const QRect& area);
// A window grown from `before` to `grown`, kept within the area when it lay within it before; one that the
// user or its saved place put partly off the screen (or one larger than the area) keeps its place past the
// right and bottom edges, with its top-left corner, and so its caption, moved onto the area.
QRect GrownWithin(const QRect& before, const QRect& grown, const QRect& area);
// The available area of the screen under the rectangle's centre, or of the primary screen; the rectangle
// itself when there is no screen.
QRect AvailableAreaAt(const QRect& window);
