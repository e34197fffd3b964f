// The escape-time arithmetic of the seven fractal types: the shown region, the palette, one pixel's
// iteration, and the final render spread over every core.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "include/progress_ops.h"
#include "modules/mandrel/fractal_params.h"

class CPicture;

struct FractalRect {
  double xmin, ymin, xmax, ymax;
};
// The region scaled by 1 / zoom about its centre.
FractalRect ComputeViewRect(double left, double top, double right, double bottom, double zoom);

// Entries in blue, green, red order, nColors (at least 2) + 2 of them, zero beyond the ramps.
using FractalPaletteEntries = std::vector<std::array<uint8_t, 3>>;
// Raises a stored nColors below 2 to 2.
FractalPaletteEntries FractalPalette(FractalParams* params);

// Where one pixel's iteration stands: colour index, iterations done, z.
struct FractalPixelState {
  uint32_t colorIndex = 1;
  uint32_t iterations = 0;
  double re = 0, im = 0;
};
// The start values of the type for the point (x, y): z0 into the state, c returned.
void FractalStart(const FractalParams& params, double x, double y, FractalPixelState* state, double* cRe, double* cIm);
// Iterates until escape or the limit; the palette size wraps the colour index.
void IterateFractal(FractalPixelState* state, double cRe, double cIm, uint32_t limit, uint32_t paletteSize);

// Draws every pixel of the picture; `threads` 0 uses every processor the process may use. Progress: range 0
// to the height, the step callback every tenth row; a step answering 0 cancels the render (answer 0). 1 when
// done.
int RenderFractal(CPicture* picture, const FractalParams& params, const ProgressOps* progress, unsigned threads = 0);
