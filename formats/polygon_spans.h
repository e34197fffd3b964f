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
// the row's runs of inside pixels left to right. Each row's crossings, found from the edges' slopes several
// edges at a time, are counted into the pixel columns they cross at and read back in column order: column by
// column where they are many for the picture's width, else through a bit a crossed column, 64 columns a word;
// so a row costs its edges and the columns they span, or a sixty-fourth of those where the edges are few.
// Rows end early once `goesOn`, asked before each row when given, answers false.
void ForEachPolygonRow(const std::vector<CanvasPolygon>& polygons, bool winding, int width, int height,
                       const std::function<void(int y, std::span<const PixelSpan> spans)>& row,
                       const std::function<bool(int y)>& goesOn = {});
