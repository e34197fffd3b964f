/*
 * Paints runs of three-byte pixels with a brush. PaintBrushRun and BrushColour choose alike: a
 * pattern picture wins over a hatch, and a negative hatch means the plain colour. The hatch shapes
 * are stated twice, by pixel in HatchInk and by row in HatchInkOnRow, and both must change
 * together.
 */
#include "formats/brush_runs.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether the hatch pattern has ink at a pixel: lines every 8 pixels.
bool HatchInk(int hatch, int x, int y) {
  switch (hatch) {
    case 0: return (y & 7) == 0;
    case 1: return (x & 7) == 0;
    case 2: return ((x - y) & 7) == 0;
    case 3: return ((x + y) & 7) == 0;
    case 4: return (x & 7) == 0 || (y & 7) == 0;
    default: return ((x - y) & 7) == 0 || ((x + y) & 7) == 0;
  }
}

// The hatch's ink along row y: the whole row (a horizontal line), or the columns x with x & 7 equal to one of
// the residues (at most two), or nothing.
struct HatchRow {
  bool whole = false;
  int residues[2] = {0, 0};
  int count = 0;
};

// Hatch 3 has ink where x + y is a multiple of 8: on row 3 the residue is -3 & 7 = 5, and 5 + 3 =
// 8.
HatchRow HatchInkOnRow(int hatch, int y) {
  const bool lineRow = (y & 7) == 0;
  switch (hatch) {
    case 0: return {lineRow, {0, 0}, 0};
    case 1: return {false, {0, 0}, 1};
    case 2: return {false, {y & 7, 0}, 1};
    case 3: return {false, {-y & 7, 0}, 1};
    case 4: return {lineRow, {0, 0}, 1};
    // The two residues coincide when y & 7 is 0 or 4; the same pixels are then painted twice in
    // one colour.
    default: return {false, {y & 7, -y & 7}, 2};
  }
}

void PaintHatchRun(const CanvasFill& fill, int y, int begin, int end, uint8_t* row) {
  // The background must go first, as the ink is painted over it.
  if (fill.opaque) FillColour(row + 3 * begin, end - begin, fill.background);
  const HatchRow ink = HatchInkOnRow(fill.hatch, y);
  if (ink.whole) return FillColour(row + 3 * begin, end - begin, fill.colour);
  // Starts at the first inked column not before `begin`: for residue 5 and begin 10, (5 - 10) & 7
  // = 3 gives 13.
  for (int r = 0; r < ink.count; ++r)
    for (int x = begin + ((ink.residues[r] - begin) & 7); x < end; x += 8) std::memcpy(row + 3 * x, fill.colour, 3);
}

void PaintPatternRun(const CPicture& pattern, int y, int begin, int end, uint8_t* row) {
  const int width = pattern.GetWidth();
  const uint8_t* source = pattern.GetRow(y % pattern.GetHeight());
  // Only the first piece may start inside the pattern. With width 7, the run 10 to 20 copies 4
  // pixels from column 3, then 6 from column 0.
  for (int x = begin, at = begin % width; x < end; at = 0) {
    const int count = std::min(width - at, end - x);
    std::memcpy(row + 3 * x, source + 3 * at, 3 * static_cast<size_t>(count));
    x += count;
  }
}

}  // namespace

void FillColour(uint8_t* pixels, int count, const uint8_t* colour) {
  if (count <= 0) return;
  if (colour[0] == colour[1] && colour[1] == colour[2]) {
    std::memset(pixels, colour[0], 3 * static_cast<size_t>(count));
    return;
  }
  // Sixteen pixels are three 16-byte words of the colour repeated; fewer are set one by one.
  constexpr int kBlockPixels = 16;
  if (count < kBlockPixels) {
    for (int x = 0; x < count; ++x) std::memcpy(pixels + 3 * x, colour, 3);
    return;
  }
  uint8_t block[3 * kBlockPixels];
  for (int i = 0; i < 3 * kBlockPixels; ++i) block[i] = colour[i % 3];
  int x = 0;
  for (; x + kBlockPixels <= count; x += kBlockPixels) std::memcpy(pixels + 3 * x, block, sizeof block);
  // The rest is under 16 pixels: of 40, two blocks set 32 and this sets 8.
  std::memcpy(pixels + 3 * x, block, 3 * static_cast<size_t>(count - x));
}

// The pointer leads into the brush or its pattern, so it is good only while they live.
const uint8_t* BrushColour(const CanvasFill& fill, int x, int y) {
  if (fill.pattern != nullptr) {
    const int w = fill.pattern->GetWidth(), h = fill.pattern->GetHeight();
    return fill.pattern->GetRow(y % h) + 3 * (x % w);
  }
  if (fill.hatch < 0 || HatchInk(fill.hatch, x, y)) return fill.colour;
  return fill.opaque ? fill.background : nullptr;
}

void PaintBrushRun(const CanvasFill& fill, int y, int begin, int end, uint8_t* row) {
  if (begin >= end) return;
  if (fill.pattern != nullptr) return PaintPatternRun(*fill.pattern, y, begin, end, row);
  if (fill.hatch >= 0) return PaintHatchRun(fill, y, begin, end, row);
  FillColour(row + 3 * begin, end - begin, fill.colour);
}
