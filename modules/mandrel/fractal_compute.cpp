/*
 * Draws Mandelbrot and Julia style pictures by repeating z = z * z + c for each pixel and
 * colouring it by the number of steps taken before z leaves the circle of radius 2. RenderFractal
 * prepares the palette and the visible rectangle once, and its threads then share them read-only
 * while each fills whole rows. Rows do not depend on one another, so the order in which they are
 * drawn does not affect the picture.
 */
#include "modules/mandrel/fractal_compute.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "picture/picture.h"
#include "platform/processor_count.h"

// Zooms about the centre of the given rectangle. From -2 to 2 at zoom 2 the width becomes 2 and
// the view runs from -1 to 1.
FractalRect ComputeViewRect(double left, double top, double right, double bottom, double zoom) {
  const double w = (right - left) / zoom;
  const double h = (bottom - top) / zoom;
  const double xmin = left + (right - left) * 0.5 - w * 0.5;
  const double ymin = top + (bottom - top) * 0.5 - h * 0.5;
  return {xmin, ymin, xmin + w, ymin + h};
}

FractalPaletteEntries FractalPalette(FractalParams* params) {
  // The raised count is written back to the caller's record, because rendering must wrap its
  // colour index at the same number.
  if (params->nColors < 2) params->nColors = 2;
  const uint32_t n = params->nColors;
  const uint32_t half = n / 2;
  FractalPaletteEntries entries(static_cast<size_t>(n) + 2, {0, 0, 0});
  // Record colours are red, green, blue; entries blue, green, red.
  auto ramp = [&](uint32_t start, const uint8_t* from, const uint8_t* to) {
    // Each ramp stops short of its end colour. With 4 colours half is 2, and step 1 lies 1 / 2 of
    // the way. With 5 colours the ramps fill entries 0 to 3, and entry 4 gets its colour from the
    // last assignment below.
    for (uint32_t i = 0; i < half; ++i)
      for (int c = 0; c < 3; ++c)
        entries[start + i][2 - c] = static_cast<uint8_t>(from[c] + i * (static_cast<double>(to[c]) - from[c]) / (n * 0.5));
  };
  ramp(0, params->first, params->middle);
  ramp(half, params->middle, params->last);
  // The order of these assignments matters with 2 colours: middle and last both fall on entry 1,
  // and the last one must win.
  auto set = [&](uint32_t index, const uint8_t* rgb) { entries[index] = {rgb[2], rgb[1], rgb[0]}; };
  set(0, params->first);
  set(half, params->middle);
  set(n - 1, params->last);
  return entries;
}

void FractalStart(const FractalParams& p, double x, double y, FractalPixelState* s, double* cRe, double* cIm) {
  // The type decides which of the four numbers, the start value's two parts and the constant's two
  // parts, follow the pixel and which stay at Ax and Ay. Type 0 is the Mandelbrot set: start at 0,
  // constant from the pixel.
  switch (p.Type) {
    case 0: s->re = 0, s->im = 0, *cRe = x, *cIm = y; break;
    case 1: s->re = p.Ax, s->im = p.Ay, *cRe = x, *cIm = y; break;
    case 2: s->re = p.Ax, s->im = x, *cRe = p.Ay, *cIm = y; break;
    case 3: s->re = p.Ax, s->im = y, *cRe = x, *cIm = p.Ay; break;
    case 4: s->re = x, s->im = p.Ay, *cRe = p.Ax, *cIm = y; break;
    case 5: s->re = y, s->im = p.Ay, *cRe = x, *cIm = p.Ax; break;
    default: s->re = x, s->im = y, *cRe = p.Ax, *cIm = p.Ay; break;  // Julia
  }
}

void IterateFractal(FractalPixelState* s, double cRe, double cIm, uint32_t limit, uint32_t paletteSize) {
  double re = s->re, im = s->im;
  uint32_t n = s->iterations, t = s->colorIndex;
  // The limit is a total that includes steps already in the state. With c = 1 and a start at 0, z
  // runs 0, 1, 2, 5: the value 2 is not yet outside, so the loop ends after 3 steps.
  while (n < limit) {
    if (re * re + im * im > 4.0) break;
    // The new real part is held back because the imaginary part still needs the old one.
    const double next = re * re - im * im + cRe;
    im = 2 * re * im + cIm;
    re = next;
    ++n;
    if (++t >= paletteSize) t = 0;
  }
  s->re = re, s->im = im, s->iterations = n, s->colorIndex = t;
}

namespace {

void RenderRow(CPicture* picture, const FractalParams& params, const FractalRect& r, double dx, double dy,
               const FractalPaletteEntries& palette, uint32_t paletteSize, int y) {
  const uint8_t infinity[3] = {params.infinity[2], params.infinity[1], params.infinity[0]};
  uint8_t* pixel = picture->GetRow(y);
  const double fy = r.ymin + y * dy;
  for (int x = 0; x < picture->GetWidth(); ++x, pixel += 3) {
    FractalPixelState state;
    double cRe, cIm;
    FractalStart(params, r.xmin + x * dx, fy, &state, &cRe, &cIm);
    IterateFractal(&state, cRe, cIm, params.K, paletteSize);
    // Reaching K steps counts as never leaving, and such pixels get the separate infinity colour
    // instead of a palette entry.
    const uint8_t* colour = state.iterations == params.K ? infinity : palette[state.colorIndex].data();
    pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
  }
}

}  // namespace

int RenderFractal(CPicture* picture, const FractalParams& source, const ProgressOps* progress, unsigned threads) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  // A copy is needed because FractalPalette may raise the colour count, and the caller's record is
  // const.
  FractalParams params = source;
  const FractalPaletteEntries palette = FractalPalette(&params);
  const FractalRect r = ComputeViewRect(params.Left, params.Top, params.Right, params.Bottom, params.Zoom);
  const int width = picture->GetWidth(), height = picture->GetHeight();
  const double dx = (r.xmax - r.xmin) / width, dy = (r.ymax - r.ymin) / height;
  if (threads == 0) threads = static_cast<unsigned>(platform::UsableProcessorCount());
  if (progress && progress->SetRange) progress->SetRange(0, height);
  // The threads take rows one at a time until none is left. The calling thread renders too and, between its
  // rows, reports every tenth finished row; a step answering 0 stops every thread.
  std::atomic<int> next{0};
  std::atomic<int> finished{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    // The atomic increment gives each row to one thread. A stop is noticed between rows, so a row
    // once begun is completed.
    for (int y; !stop.load(std::memory_order_relaxed) && (y = next++) < height; ++finished)
      RenderRow(picture, params, r, dx, dy, palette, params.nColors, y);
  };
  int reported = 0;
  auto report = [&] {
    // Runs on the calling thread alone, so the counter needs no protection and the caller's
    // callback is never entered from a helper. If 13 rows are done and 8 were reported, it catches
    // up through 8 to 12 and calls the step for 10.
    for (const int done = finished.load(); reported < done && !stop; ++reported)
      if (reported % 10 == 0 && progress && progress->Step && progress->Step(reported) == 0) stop = true;
  };
  std::vector<std::thread> helpers;
  // The calling thread counts as one of the threads, and there are never more threads than rows: 8
  // threads on 4 rows give 3 helpers.
  for (unsigned i = 1; i < threads && static_cast<int>(i) < height; ++i) helpers.emplace_back(work);
  for (int y; !stop && (y = next++) < height; ++finished, report())
    RenderRow(picture, params, r, dx, dy, palette, params.nColors, y);
  // The helpers use this function's local variables by reference, so they must end before it
  // returns.
  for (std::thread& helper : helpers) helper.join();
  // Covers rows that helpers finished after the calling thread's last report. A step answering 0
  // even here makes the result 0.
  report();
  return stop ? 0 : 1;
}
