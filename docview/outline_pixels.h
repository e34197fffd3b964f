// Where a selection's marching ants stand on the canvas: each client pixel of the outline with its place
// among the six turning colours, grouped by place so that the outline is drawn as six point lists, and a
// few rectangles that cover those pixels, which is all that a step of the ants has to repaint.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <array>
#include <functional>
#include <vector>

class CSelection;

struct OutlinePixels {
  // The pixels of each colour place (0-5), each pixel once.
  std::array<std::vector<QPoint>, 6> byPlace;
  // Covers every pixel above in few rectangles.
  QRegion region;
  // The region holds the pixels above and nothing else.
  bool exact = false;
};

// The outline of the selection's outline list at the zoom (1/256 units). `toClient` maps a picture point
// to the client point of its top-left corner; pixels outside `clip` are left out. Up to 1:1 each outline
// point is one client pixel in the colour place of its phase (where several points share a pixel, the
// last one's); above it, each side of the zoomed pixel that borders an unselected neighbour is a line of
// pixels, each in the place (x + y) mod 6 of its client point.
OutlinePixels LayOutOutline(const CSelection& selection, int zoom, const std::function<QPoint(int, int)>& toClient,
                            const QRect& clip);

// A region of at most `maxRects` rectangles (a few more for the last, coarsest try) that covers every
// pixel: the pixels' own runs when they fit in that many, else square cells of a growing side that hold
// them.
QRegion CoverPixels(const std::vector<QPoint>& pixels, int maxRects, bool* exact = nullptr);
