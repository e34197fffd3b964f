/*
 * Builds the cursor's brush preview in two passes over one ARGB image. The first copies picture
 * pixels through the column and row maps and leaves cells outside the picture transparent. The
 * second draws the outline into the shared scratch surface and uses it as a mask to recolour
 * pixels already copied, so the copy must come first. The new colour is an inversion, replaced by
 * a bit flip when the inversion would hardly show.
 */
#include "docview/brush_preview.h"

#include <algorithm>
#include <cstdlib>

#include "engine/scratch_surface.h"
#include "picture/picture.h"

namespace {

// The outline must move at least one channel this far to be seen.
constexpr int kVisibleStep = 64;

int LargestChannelStep(unsigned a, unsigned b) {
  int step = 0;
  // The channels become int before the subtraction, since an unsigned difference would wrap
  // instead of going negative.
  for (int shift : {0, 8, 16}) step = std::max(step, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
  return step;
}

// The brush's outline in the scratch surface at the given size, with the centre cross on large shapes.
void DrawOutlineShape(int width, int height) {
  CScratchSurface& surface = GetScratchSurface();
  PrepareScratchBitmap(width, height);
  surface.Clear();
  DrawScratchShape(width, height, 0xFFFFFF, 1);
  // On a side of 11 the centre is 5 and the ticks cover 1 to 3 and 7 to 9, inside the shape.
  if (width <= 10 || height <= 10) return;
  const int cx = width / 2, cy = height / 2;
  for (int d = 2; d <= 4; ++d) {
    surface.SetPixel(cx - d, cy, 0xFFFFFF);
    surface.SetPixel(cx + d, cy, 0xFFFFFF);
    surface.SetPixel(cx, cy - d, 0xFFFFFF);
    surface.SetPixel(cx, cy + d, 0xFFFFFF);
  }
}

}  // namespace

unsigned BrushOutlineColour(unsigned pixel, const ColorBgr& foreground) {
  const unsigned pen = (static_cast<unsigned>(foreground[2]) << 16) | (static_cast<unsigned>(foreground[1]) << 8) | foreground[0];
  const unsigned inverted = (pixel ^ pen) & 0xFFFFFF;
  if (LargestChannelStep(inverted, pixel) >= kVisibleStep) return inverted;
  // White over grey 0x808080 inverts to 0x7F7F7F, a step of 1, so this returns 0x000000; flipping
  // the top bit moves each channel by exactly 128.
  return (pixel ^ 0x808080) & 0xFFFFFF;
}

QImage RenderBrushPreview(const CPicture& picture, const std::vector<int>& columns, const std::vector<int>& rows,
                          const ColorBgr& foreground) {
  const int width = static_cast<int>(columns.size()), height = static_cast<int>(rows.size());
  // A QImage with a zero side is null, so an empty map yields one transparent pixel instead.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  if (image.isNull()) return image;  // no memory for it: the preview draws nothing
  image.fill(Qt::transparent);
  if (width == 0 || height == 0 || !picture.HasPixels()) return image;
  const int pictureWidth = picture.GetWidth(), pictureHeight = picture.GetHeight();
  for (int j = 0; j < height; ++j) {
    const int y = rows[static_cast<size_t>(j)];
    if (y < 0 || y >= pictureHeight) continue;
    const uint8_t* in = picture.GetRow(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(j));
    for (int i = 0; i < width; ++i) {
      const int x = columns[static_cast<size_t>(i)];
      if (x < 0 || x >= pictureWidth) continue;
      const uint8_t* p = in + 3 * x;
      out[i] = 0xFF000000u | (static_cast<QRgb>(p[2]) << 16) | (static_cast<QRgb>(p[1]) << 8) | p[0];
    }
  }
  DrawOutlineShape(width, height);
  const CScratchSurface& surface = GetScratchSurface();
  // The alpha test leaves cells outside the picture alone, as they hold no colour to invert.
  for (int j = 0; j < height; ++j) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(j));
    for (int i = 0; i < width; ++i)
      if (surface.GetPixel(i, j) != 0 && qAlpha(out[i]) != 0)
        out[i] = 0xFF000000u | BrushOutlineColour(out[i] & 0xFFFFFF, foreground);
  }
  return image;
}
