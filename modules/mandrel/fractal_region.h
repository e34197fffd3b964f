// The fractal window's region arithmetic in edit units (the real values x 100): edges from centre and size
// and back, the point a preview click stands for, and the colour texts.
#pragma once

#include <string>

#include "modules/mandrel/fractal_params.h"

struct RegionEdges {
  double left, top, right, bottom;
};
struct RegionCentre {
  double centreX, centreY, width, height;
};

RegionCentre CentreOfEdges(const RegionEdges& edges);
RegionEdges EdgesOfCentre(const RegionCentre& centre);

// The point (real values) that preview pixel (px, py) of a pw x ph preview shows for the record's edges and
// zoom.
void PreviewPoint(const FractalParams& params, int px, int py, int pw, int ph, double* x, double* y);

// A colour's text: each channel "%d" from 100, " %d" from 10, "  %d " below, each followed by a blank.
std::string ColourText(const uint8_t* rgb);
