#include "brushes/frame/brush_mask.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// The first of the columns 0 to count - 1 where the condition holds, or count: it holds from there on.
template <typename Condition>
int FirstColumnWhere(int count, Condition holds) {
  int low = 0, high = count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (holds(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

}  // namespace

bool BrushMask::Alloc(int width, int height, int count) {
  if (width == width_ && height == height_ && count == PlaneCount()) return true;
  Free();
  if (width < 1 || height < 1 || count < 1) return false;
  try {
    // Each plane is made in its place: no plane is built first and then copied, which would double the peak.
    planes_.resize(static_cast<size_t>(count));
    for (std::vector<uint8_t>& plane : planes_) plane.resize(static_cast<size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    planes_.clear();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void BrushMask::Free() {
  planes_.clear();
  planes_.shrink_to_fit();
  width_ = height_ = 0;
  currentPlane = 0;
}

bool BrushMask::BuildRound(int width, int height, int transparencyPercent, int fuzzinessPercent) {
  if (kind == kSoftRound && width == width_ && height == height_ && transparencyPercent == transparency &&
      fuzzinessPercent == fuzziness && PlaneCount() == 1)
    return false;
  kind = kSoftRound;
  transparency = transparencyPercent;
  fuzziness = fuzzinessPercent;
  currentPlane = 0;
  if (!Alloc(width, height, 1)) return true;

  const double radius = std::min(width, height) * 0.5;
  const double inner = (100 - fuzzinessPercent) * 0.01 * radius;
  const double slope = 255.0 / (radius - inner);  // infinite without fuzziness: the ramp is never reached
  const int halfW = width / 2, halfH = height / 2;
  // The upper left quarter, up to and with the centre (halfW, halfH), mirrored about both middles: its point
  // (j, i) gives columns j and width - 1 - j of rows i and height - 1 - i. Of an even size, both middle
  // columns (rows) are the quarter's last one, on the centre.
  std::vector<uint8_t> quarterRow(static_cast<size_t>(halfW) + 1);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  // A value of the ramp (255 in the full disc) with the transparency applied.
  const auto shade = [&](double v) {
    return static_cast<uint8_t>(std::clamp(v * (100 - transparencyPercent) * 0.01, 0.0, 255.0));
  };
  for (int i = 0; i <= halfH; ++i) {
    const int dy = halfH - i;
    const auto distance = [&](int j) { return std::sqrt(static_cast<double>(dy * dy + (halfW - j) * (halfW - j))); };
    // Along the quarter's row the distance falls: outside the rim, on the ramp, then in the full disc.
    const int ramp = FirstColumnWhere(halfW + 1, [&](int j) { return distance(j) < radius; });
    const int full = std::max(ramp, FirstColumnWhere(halfW + 1, [&](int j) { return distance(j) <= inner; }));
    std::fill(quarterRow.begin(), quarterRow.begin() + ramp, 0);
    for (int j = ramp; j < full; ++j) quarterRow[static_cast<size_t>(j)] = shade(255.0 - (distance(j) - inner) * slope);
    std::fill(quarterRow.begin() + full, quarterRow.end(), shade(255.0));
    std::copy(quarterRow.begin(), quarterRow.end(), row.begin());
    std::reverse_copy(quarterRow.begin(), quarterRow.begin() + (width - 1 - halfW), row.begin() + halfW + 1);
    if (width % 2 == 0) row[static_cast<size_t>(halfW) - 1] = quarterRow.back();
    std::copy(row.begin(), row.end(), Plane(0) + static_cast<size_t>(i) * width);
    std::copy(row.begin(), row.end(), Plane(0) + static_cast<size_t>(height - 1 - i) * width);
  }
  return true;
}
