#include "picture/region_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Rows a region keeps: every row a picture can have.
constexpr int kRegionLastRow = 32767;

// Doubled coordinates keep the test in integers: with X = 2x + 1 - (left + right), A = right - left and
// the same for y, the centre lies inside when X²B² + Y²A² <= A²B².
bool EllipseHolds(int64_t dx2, int64_t dy2, int64_t a, int64_t b) {
  using Wide = __int128;
  const Wide aa = static_cast<Wide>(a) * a;
  const Wide bb = static_cast<Wide>(b) * b;
  return static_cast<Wide>(dx2) * dx2 * bb + static_cast<Wide>(dy2) * dy2 * aa <= aa * bb;
}

}  // namespace

std::optional<std::array<int, 2>> EllipseRowSpan(int left, int top, int right, int bottom, int y) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int64_t a = static_cast<int64_t>(right) - left;
  const int64_t b = static_cast<int64_t>(bottom) - top;
  if (a <= 0 || b <= 0 || y < top || y >= bottom) return std::nullopt;
  const int64_t dy2 = 2 * static_cast<int64_t>(y) + 1 - top - static_cast<int64_t>(bottom);
  auto inside = [&](int64_t x) { return EllipseHolds(2 * x + 1 - left - static_cast<int64_t>(right), dy2, a, b); };
  // The left half of the row is outside up to some column and inside after it: search that column.
  int64_t low = left;
  int64_t high = static_cast<int64_t>(left) + (a - 1) / 2;  // the column nearest the centre on the left
  if (!inside(high)) return std::nullopt;
  while (low < high) {
    const int64_t mid = low + (high - low) / 2;
    if (inside(mid)) high = mid;
    else low = mid + 1;
  }
  const int64_t gap = low - left;
  return std::array<int, 2>{static_cast<int>(low), static_cast<int>(right - gap)};
}

void CWindingRegion::Build(const std::vector<std::array<int, 2>>& points) {
  rows_.clear();
  top_ = 0;
  if (points.size() < 3) return;
  int yMin = points[0][1];
  int yMax = points[0][1];
  for (const auto& p : points) {
    yMin = std::min(yMin, p[1]);
    yMax = std::max(yMax, p[1]);
  }
  top_ = std::max(yMin, 0);
  const int bottom = std::min(yMax, kRegionLastRow);
  if (top_ > bottom) return;
  // Crossings of every edge with the row centres, with the edge's direction.
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<std::vector<Crossing>> crossings(static_cast<size_t>(bottom - top_ + 1));
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& p0 = points[i];
    const auto& p1 = points[(i + 1) % points.size()];
    if (p0[1] == p1[1]) continue;
    const int direction = p1[1] > p0[1] ? 1 : -1;
    const int lo = std::max(std::min(p0[1], p1[1]), top_);
    const int hi = std::min(std::max(p0[1], p1[1]) - 1, bottom);  // row centres y + 0.5 below the upper end
    const double slope = (static_cast<double>(p1[0]) - p0[0]) / (static_cast<double>(p1[1]) - p0[1]);
    for (int y = lo; y <= hi; ++y) {
      const double x = p0[0] + (y + 0.5 - p0[1]) * slope;
      crossings[static_cast<size_t>(y - top_)].push_back({x, direction});
    }
  }
  rows_.resize(crossings.size());
  for (size_t r = 0; r < crossings.size(); ++r) {
    auto& row = crossings[r];
    std::sort(row.begin(), row.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < row.size(); ++i) {
      winding += row[i].direction;
      if (winding == 0) continue;
      // Pixels whose centre x + 0.5 lies in [row[i].x, row[i + 1].x], the boundary included so that a pixel
      // whose centre sits on a diagonal edge belongs to the shape.
      const int begin = static_cast<int>(std::ceil(row[i].x - 0.5));
      const int end = static_cast<int>(std::floor(row[i + 1].x - 0.5)) + 1;
      if (begin >= end) continue;
      auto& spans = rows_[r];
      if (!spans.empty() && spans.back()[1] >= begin) spans.back()[1] = std::max(spans.back()[1], end);
      else spans.push_back({begin, end});
    }
  }
}

bool CWindingRegion::Contains(int x, int y) const {
  if (y < top_ || y - top_ >= static_cast<int>(rows_.size())) return false;
  const auto& spans = rows_[static_cast<size_t>(y - top_)];
  auto it = std::upper_bound(spans.begin(), spans.end(), x,
                             [](int value, const std::array<int, 2>& span) { return value < span[1]; });
  return it != spans.end() && (*it)[0] <= x;
}
