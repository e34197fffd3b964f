// Brushes painting runs of picture pixels (three bytes each, blue, green, red): a colour at memory speed, the
// hatch patterns and repeated pattern pictures.
#pragma once

#include <cstdint>

#include "picture/picture.h"

// How an area is painted: a colour (blue, green, red), one of the six hatch patterns (0 horizontal,
// 1 vertical, 2 falling diagonal, 3 rising diagonal, 4 cross, 5 diagonal cross) drawn in the colour over the
// background colour or, when `opaque` is off, over what is there, or a pattern picture repeated from the
// picture's top-left corner.
struct CanvasFill {
  uint8_t colour[3] = {0, 0, 0};
  int hatch = -1;
  bool opaque = false;
  uint8_t background[3] = {255, 255, 255};
  const CPicture* pattern = nullptr;  // stays the caller's
};

// Sets `count` pixels from `pixels` on to one colour.
void FillColour(uint8_t* pixels, int count, const uint8_t* colour);
// The brush's colour at a pixel, or null where a transparent hatch leaves the pixel alone.
const uint8_t* BrushColour(const CanvasFill& fill, int x, int y);
// Paints the pixels [begin, end) of row y, whose first pixel `row` points at, with the brush.
void PaintBrushRun(const CanvasFill& fill, int y, int begin, int end, uint8_t* row);
