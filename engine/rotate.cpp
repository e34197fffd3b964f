/*
 * Rotates a picture in place by inverse mapping: the old pixels are copied aside, then each
 * selected destination pixel is turned back about the centre and takes its colour from that copy.
 * Because the bands read only the copy and write separate rows, the order in which they run does
 * not affect the result. The repeat setting decides what a point outside the picture shows, and
 * smooth chooses between blending neighbours and taking one pixel.
 */
#include "engine/rotate.h"

#include <algorithm>
#include <cstring>

#include "picture/picture.h"
#include "picture/picture_sampling.h"
#include "picture/progress_report.h"
#include "picture/selection.h"
#include "platform/row_bands.h"

using namespace sampling;

int RotatePicture(CPicture* picture, const RotateSettings& settings, const CSelection* mask,
                  const ProgressOps* progress, const std::function<void()>& beforeChange) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  // The unturned colours; the picture itself is the destination.
  CPicture source;
  if (!source.Create(width, height)) return 0;
  if (beforeChange) beforeChange();
  platform::RunRowBands(height, 64, static_cast<size_t>(width), [&](int first, int end) {
    for (int y = first; y < end; ++y)
      std::memcpy(source.GetRow(y), picture->GetRow(y), 3 * static_cast<size_t>(width));
  });
  uint8_t* const* rows = source.GetRows();

  ReportText(progress, "Processing rotation...");
  ReportRange(progress, 0, height);
  const RotationCoefficients turn = AngleCoefficients(settings.angle);
  const double cosine = turn.cosine, sine = turn.sine;
  const double cx = settings.centerX;
  const double cy = settings.centerY;
  const uint8_t* background = settings.background;
  // Each destination pixel is computed by itself, so the work goes in bands of the ten rows between two
  // progress steps, shared among threads, and each band in tiles of columns whose source points lie close
  // together in memory.
  constexpr int kBand = 10;
  constexpr int kTile = 64;
  auto turnBand = [&](int y0, int y1) {
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, width);
      for (int y = y0; y < y1; ++y) {
        uint8_t* out = picture->GetRow(y) + 3 * static_cast<size_t>(x0);
        const auto maskRow = mask != nullptr ? mask->MaskRow(y) : std::span<const uint8_t>();
        const int maskWidth = static_cast<int>(maskRow.size());
        // These parts of the source point depend on the row alone. For 90 degrees about (4, 4),
        // cosine is 0 and sine 1, so destination (6, 4) has rowX = 4 and rowY = 4, then sx = 4 and
        // sy = 4 + 2 = 6: the pixel below the centre moves to its right, a counter-clockwise turn.
        const double rowX = cx + sine * (cy - y);
        const double rowY = cy + cosine * (y - cy);
        for (int x = x0; x < x1; ++x, out += 3) {
          if (mask != nullptr && (x >= maskWidth || maskRow[static_cast<size_t>(x)] == 0)) continue;
          // Computed from x each time rather than summed along the row, so the value does not
          // depend on where a tile starts.
          const float sx = KeepNear(static_cast<float>(rowX + cosine * (x - cx)));
          const float sy = KeepNear(static_cast<float>(rowY + sine * (x - cx)));
          if (settings.repeat) {
            if (settings.smooth) {
              const int xf = Floor(sx);
              const int yf = Floor(sy);
              // The fractions are taken before wrapping, so blending runs across the edge: sx =
              // -0.25 gives xf = -1 and u = 0.75, and the last column is blended with column 0.
              const float u = sx - static_cast<float>(xf);
              const float v = sy - static_cast<float>(yf);
              const int xa = WrapIndex(xf, width), xb = WrapIndex(xf + 1, width);
              const int ya = WrapIndex(yf, height), yb = WrapIndex(yf + 1, height);
              BlendPixel(rows[ya] + 3 * xa, rows[ya] + 3 * xb, rows[yb] + 3 * xa, rows[yb] + 3 * xb, u, v, out);
            } else {
              // The cast truncates toward zero before the wrap, so sx = -0.7 takes column 0, not
              // the last one.
              std::memcpy(out, rows[WrapIndex(static_cast<int>(sy), height)] + 3 * WrapIndex(static_cast<int>(sx), width), 3);
            }
          } else if (settings.smooth) {
            SampleRows(rows, width, height, sx, sy, background, out);
          } else if (sx >= 0.0f && sx < static_cast<float>(width) && sy >= 0.0f && sy < static_cast<float>(height)) {
            // The range was tested on the float because -0.7 would become 0 after the cast and
            // pass as inside.
            std::memcpy(out, rows[static_cast<int>(sy)] + 3 * static_cast<int>(sx), 3);
          } else {
            std::memcpy(out, background, 3);
          }
        }
      }
    }
  };
  return platform::RunRowBands(height, kBand, static_cast<size_t>(width), turnBand, ProgressStepper(progress)) ? 1 : 0;
}
