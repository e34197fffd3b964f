// Brushes painting runs of picture pixels (three bytes each, blue, green, red): a colour at memory speed, the
// hatch patterns, repeated pattern pictures, and raster operations that combine a brush with what is there.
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

// Raster operations: the index byte of a ternary operation, which gives for each bit of the pattern (P),
// the source (S) and the destination (D) the result bit (bit P * 4 + S * 2 + D of the index).
inline constexpr uint8_t kRopSourceCopy = 0xCC, kRopPatternCopy = 0xF0;
inline uint8_t ApplyRop3(uint8_t rop, uint8_t pattern, uint8_t source, uint8_t destination) {
  uint8_t result = 0;
  for (int index = 0; index < 8; ++index) {
    if (!((rop >> index) & 1)) continue;
    result |= static_cast<uint8_t>((index & 4 ? pattern : ~pattern) & (index & 2 ? source : ~source) &
                                   (index & 1 ? destination : ~destination));
  }
  return result;
}

// Sets `count` pixels from `pixels` on to one colour.
void FillColour(uint8_t* pixels, int count, const uint8_t* colour);
// The brush's colour at a pixel, or null where a transparent hatch leaves the pixel alone.
const uint8_t* BrushColour(const CanvasFill& fill, int x, int y);
// Paints the pixels [begin, end) of row y, whose first pixel `row` points at, with the brush.
void PaintBrushRun(const CanvasFill& fill, int y, int begin, int end, uint8_t* row);
// Combines the brush with the pixels [begin, end) of row y by a raster operation that takes no source.
void CombineBrushRun(uint8_t rop, const CanvasFill& fill, int y, int begin, int end, uint8_t* row);
