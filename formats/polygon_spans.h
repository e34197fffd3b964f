// The rows of pixels that polygons enclose together, under the non-zero winding rule or the even-odd rule: the
// shapes that metafile playback fills, and the paths it clips to. A pixel is inside when its centre is.
#pragma once

#include <array>
#include <functional>
#include <vector>

using CanvasPoint = std::array<double, 2>;
using CanvasPolygon = std::vector<CanvasPoint>;

// Coordinates far outside the picture are pulled in, so that no conversion to int overflows.
double TameCoordinate(double v);

// Calls span(y, left, right) for each run of inside pixels [left, right) of a width x height picture, rows top
// down and runs left to right; runs of one row may touch.
void ForEachPolygonSpan(const std::vector<CanvasPolygon>& polygons, bool winding, int width, int height,
                        const std::function<void(int y, int left, int right)>& span);
