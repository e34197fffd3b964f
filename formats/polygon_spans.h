// The rows of pixels that polygons enclose together, under the non-zero winding rule or the even-odd rule: the
// shapes that metafile playback fills, and the paths it clips to. A pixel is inside when its centre is.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "formats/pixel_region.h"

using CanvasPoint = std::array<double, 2>;
using CanvasPolygon = std::vector<CanvasPoint>;

// Coordinates far outside the picture are pulled in, so that no conversion to int overflows.
double TameCoordinate(double v);

// Calls row(y, spans) for each row of a width x height picture that holds inside pixels, rows top down, with
// the row's runs of inside pixels left to right; runs of one row may touch. The polygons' edges are kept in
// order of their crossings from row to row, so a row costs its edges and its runs.
void ForEachPolygonRow(const std::vector<CanvasPolygon>& polygons, bool winding, int width, int height,
                       const std::function<void(int y, std::span<const PixelSpan> spans)>& row);
