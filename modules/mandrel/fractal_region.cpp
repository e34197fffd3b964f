/*
 * Converts between the two ways of writing a region, maps preview pixels to points and formats
 * colours, all in plain functions that keep no state.
 */
#include "modules/mandrel/fractal_region.h"

#include <cstdio>

#include "modules/mandrel/fractal_compute.h"

RegionCentre CentreOfEdges(const RegionEdges& e) {
  return {e.left + (e.right - e.left) / 2, e.top + (e.bottom - e.top) / 2, e.right - e.left, e.bottom - e.top};
}

RegionEdges EdgesOfCentre(const RegionCentre& c) {
  return {c.centreX - c.width / 2, c.centreY - c.height / 2, c.centreX + c.width / 2, c.centreY + c.height / 2};
}

void PreviewPoint(const FractalParams& p, int px, int py, int pw, int ph, double* x, double* y) {
  // Pixel 0 lies exactly on xmin; for -1.5 to 1.5 at zoom 1 over 320 pixels, pixel 240 gives 0.75.
  const FractalRect r = ComputeViewRect(p.Left, p.Top, p.Right, p.Bottom, p.Zoom);
  *x = r.xmin + px * (r.xmax - r.xmin) / pw;
  *y = r.ymin + py * (r.ymax - r.ymin) / ph;
}

std::string ColourText(const uint8_t* rgb) {
  std::string text;
  char part[16];
  for (int c = 0; c < 3; ++c) {
    const int value = rgb[c];
    std::snprintf(part, sizeof part, value >= 100 ? "%d " : value >= 10 ? " %d " : "  %d  ", value);
    text += part;
  }
  return text;
}
