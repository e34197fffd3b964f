/*
 * Draws brush shapes on one surface shared by the whole process. DrawScratchShape first sizes the
 * surface, then picks a rectangle outline, a fixed small shape, an ellipse rim or a filled
 * ellipse. Since callers share the surface, a drawn shape lasts only until someone resizes, clears
 * or draws over it.
 */
#include "engine/scratch_surface.h"

#include <algorithm>

#include "picture/region_raster.h"

void CScratchSurface::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Both sizes have been raised to at least 0, so the casts cannot turn a negative size into a
  // huge one.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
}

void CScratchSurface::Clear() { std::fill(pixels_.begin(), pixels_.end(), 0u); }

CScratchSurface& GetScratchSurface() {
  static CScratchSurface surface;
  return surface;
}

void PrepareScratchBitmap(int cx, int cy) { GetScratchSurface().Resize(cx, cy); }

void DrawScratchShape(int w, int h, uint32_t colour, int outline) {
  PrepareScratchBitmap(w, h);
  CScratchSurface& surface = GetScratchSurface();
  if (outline && w != h) {
    for (int x = 0; x < w; ++x) {
      surface.SetPixel(x, 0, colour);
      surface.SetPixel(x, h - 1, colour);
    }
    for (int y = 0; y < h; ++y) {
      surface.SetPixel(0, y, colour);
      surface.SetPixel(w - 1, y, colour);
    }
  } else if (w == 1 && h == 1) {
    // The small fixed shapes start from a black surface, so nothing of an earlier shape shows through.
    surface.Clear();
    surface.SetPixel(0, 0, colour);
  } else if (w == 2 && h == 3) {
    // Reached only without an outline, since 2 and 3 differ and an outline takes the rectangle
    // branch. The shape is the left column plus the middle pixel of the right one.
    surface.Clear();
    for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 1}}) surface.SetPixel(x, y, colour);
  } else if (outline) {
    // The ellipse's rim: pixels of the filled ellipse with a 4-neighbour outside it.
    auto inside = [&](int x, int y) {
      // The span is half open: its second value is the first column past the ellipse. A row
      // without a span counts as outside.
      const auto span = EllipseRowSpan(0, 0, w, h, y);
      return span && x >= (*span)[0] && x < (*span)[1];
    };
    for (int y = 0; y < h; ++y) {
      const auto span = EllipseRowSpan(0, 0, w, h, y);
      if (!span) continue;
      for (int x = (*span)[0]; x < (*span)[1]; ++x)
        if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))
          surface.SetPixel(x, y, colour);
    }
  } else {
    // Resize keeps the old drawing when the size is unchanged, so it has to be cleared here.
    surface.Clear();
    for (int y = 0; y < h; ++y) {
      const auto span = EllipseRowSpan(0, 0, w, h, y);
      if (!span) continue;
      for (int x = (*span)[0]; x < (*span)[1]; ++x) surface.SetPixel(x, y, colour);
    }
  }
}
