// The edge search that Adaptive Blur and Antialiasing share.
#include <cstdlib>
#include <new>
#include <utility>

#include "picture/picture.h"
#include "picture/progress.h"
#include "plugins/frame/line_bands.h"
#include "plugins/glissade/glissade_filters.h"

// Builds a byte map of how strongly each pixel of a rectangle stands out from its neighbours.
// ForEachLine hands the rows to a lambda that reads the picture and writes its own row of the map.
// A stop requested through the progress operations discards the whole map.
std::unique_ptr<uint8_t[]> EdgeSearch(const CPicture* picture, const WorkRect& rect, int threshold, int direction,
                                      const ProgressOps* progress) {
  const int width = rect.Width();
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(rect.Height());
  std::unique_ptr<uint8_t[]> map(new (std::nothrow) uint8_t[cells > 0 ? cells : 1]);
  if (!map) return nullptr;
  // The loops skip the outermost rows and columns, whose neighbours would lie outside the
  // rectangle, so those cells keep this 1.
  std::fill(map.get(), map.get() + cells, uint8_t{1});
  if (progress == nullptr) progress = &SilentProgressOps;
  progress->SetRange(rect.top, rect.bottom);
  // Rows of the map are independent; the steps come on rows y % 10 == 1.
  const LineWalk rows{rect.top + 1, rect.bottom - 1, 1, 10, 1, static_cast<size_t>(width), progress};
  const bool done = ForEachLine(rows, [&](int y) {
    const uint8_t* row = picture->GetRow(y);
    const uint8_t* rowAbove = picture->GetRow(y - 1);
    const uint8_t* rowBelow = picture->GetRow(y + 1);
    // The map counts from the rectangle's corner, the picture from its own: with rect.left 10,
    // pixel x = 11 goes to cell[1].
    uint8_t* cell = map.get() + static_cast<size_t>(y - rect.top) * width;
    for (int x = rect.left + 1; x <= rect.right - 2; ++x) {
      const uint8_t* p = row + 3 * x;
      const uint8_t* above = rowAbove + 3 * x;
      const uint8_t* below = rowBelow + 3 * x;
      int mean[3];
      for (int c = 0; c < 3; ++c) {
        if (direction == 0) {
          mean[c] = (p[c - 3] + p[c] + p[c + 3]) / 3;
        } else if (direction == 1) {
          mean[c] = (above[c] + p[c] + below[c]) / 3;
        } else {
          mean[c] = (above[c - 3] + above[c] + above[c + 3] + p[c - 3] + p[c] + p[c + 3] + below[c - 3] +
                     below[c] + below[c + 3]) / 9;
        }
      }
      const int b = p[0], g = p[1], r = p[2];
      // With threshold 8, red must differ by less than 16, green by less than 8 and blue by less
      // than 32. The comparisons are strict, so threshold 0 makes no pixel close.
      const bool close = std::abs(mean[2] - r) < 2 * threshold && std::abs(mean[1] - g) < threshold &&
                         std::abs(mean[0] - b) < 4 * threshold;
      cell[x - rect.left] =
          close ? 0 : static_cast<uint8_t>(std::abs((mean[2] + mean[1] + mean[0]) / 3 - (r + g + b) / 3));
    }
  });
  return done ? std::move(map) : nullptr;
}
