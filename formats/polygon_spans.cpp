#include "formats/polygon_spans.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// An edge, its top end first.
struct Edge {
  double x0, y0, x1, y1;
  int direction;
};

std::vector<Edge> EdgesTopDown(const std::vector<CanvasPolygon>& polygons) {
  std::vector<Edge> edges;
  for (const CanvasPolygon& polygon : polygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      CanvasPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      a = {TameCoordinate(a[0]), TameCoordinate(a[1])};
      b = {TameCoordinate(b[0]), TameCoordinate(b[1])};
      if (a[1] == b[1]) continue;
      const int direction = b[1] > a[1] ? 1 : -1;
      if (direction < 0) std::swap(a, b);
      edges.push_back({a[0], a[1], b[0], b[1], direction});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
  return edges;
}

// The edges that cross the row being filled, field by field so that a row's crossings are worked out in one
// tight pass, in no particular order.
class CActiveEdges {
 public:
  size_t Count() const { return x0_.size(); }
  void Add(const Edge& edge, bool winding) {
    x0_.push_back(edge.x0), y0_.push_back(edge.y0), y1_.push_back(edge.y1);
    across_.push_back(edge.x1 - edge.x0), down_.push_back(edge.y1 - edge.y0);
    turn_.push_back(winding ? edge.direction : 1);
    columns_.push_back(0);
    firstEnd_ = std::min(firstEnd_, edge.y1);
  }
  // Lets go of the edges that end at or above the row's centre.
  void EndAbove(double centre) {
    if (firstEnd_ > centre) return;
    firstEnd_ = HUGE_VAL;
    size_t kept = 0;
    for (size_t i = 0; i < Count(); ++i) {
      if (y1_[i] <= centre) continue;
      x0_[kept] = x0_[i], y0_[kept] = y0_[i], y1_[kept] = y1_[i];
      across_[kept] = across_[i], down_[kept] = down_[i], turn_[kept] = turn_[i];
      firstEnd_ = std::min(firstEnd_, y1_[i]);
      ++kept;
    }
    for (auto* field : {&x0_, &y0_, &y1_, &across_, &down_}) field->resize(kept);
    turn_.resize(kept), columns_.resize(kept);
  }
  // Each edge's crossing with the row's centre as the first pixel column whose centre lies at or right of it,
  // kept within [low, high].
  void Cross(double centre, int low, int high) {
    for (size_t i = 0; i < Count(); ++i) {
      const double left = x0_[i] + (centre - y0_[i]) * across_[i] / down_[i] - 0.5;
      // The ceiling (tamed coordinates lie well within int): truncation, which is the ceiling below zero, and
      // one more above.
      int column = static_cast<int>(left);
      column += column < left ? 1 : 0;
      columns_[i] = std::clamp(column, low, high);
    }
  }
  int Column(size_t i) const { return columns_[i]; }
  int Turn(size_t i) const { return turn_[i]; }

 private:
  std::vector<double> x0_, y0_, y1_, across_, down_;
  std::vector<int> turn_;  // what crossing the edge adds: its direction (non-zero rule) or 1
  std::vector<int> columns_;
  double firstEnd_ = HUGE_VAL;
};

// Where a row's columns are read one by one rather than through the bits of those crossed: when the edges
// crossing it are at least one for this many columns of the picture.
constexpr int kColumnsPerCrossing = 8;

}  // namespace

double TameCoordinate(double v) { return std::isfinite(v) ? std::clamp(v, -1.0e7, 1.0e7) : 0.0; }

void ForEachPolygonRow(const std::vector<CanvasPolygon>& polygons, bool winding, int width, int height,
                       const std::function<void(int y, std::span<const PixelSpan> spans)>& row,
                       const std::function<bool(int y)>& goesOn) {
  std::vector<Edge> edges = EdgesTopDown(polygons);
  if (edges.empty()) return;
  double bottom = -1e300;
  for (const Edge& e : edges) bottom = std::max(bottom, e.y1);
  const int firstRow = std::max(0, static_cast<int>(std::floor(edges.front().y0 - 0.5)));
  const int lastRow = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
  // The columns the edges may cross at, within 0 and the width: those of their ends, and one more each way
  // for the rounding of a crossing's place, so that the few columns of a small polygon on a wide picture
  // are all that is set aside.
  double leftmost = 1e300, rightmost = -1e300;
  for (const Edge& e : edges) {
    leftmost = std::min({leftmost, e.x0, e.x1});
    rightmost = std::max({rightmost, e.x0, e.x1});
  }
  const int low = std::clamp(static_cast<int>(std::ceil(leftmost - 0.5)) - 1, 0, width);
  const int high = std::clamp(static_cast<int>(std::ceil(rightmost - 0.5)) + 1, 0, width);
  const size_t columns = static_cast<size_t>(high - low) + 1;
  CActiveEdges active;
  // By column from `low`, what the row's crossings there add up to, and a bit for each column that has
  // crossings: the columns are read back in their order, so no crossings need sorting.
  std::vector<int> turns(columns, 0);
  std::vector<uint64_t> crossed(columns / 64 + 1, 0);
  std::vector<int> bounds(columns);  // the columns where the runs start and end
  std::vector<PixelSpan> spans;
  size_t next = 0;
  for (int y = firstRow; y <= lastRow; ++y) {
    if (goesOn && !goesOn(y)) return;
    const double centre = y + 0.5;
    active.EndAbove(centre);
    for (; next < edges.size() && edges[next].y0 <= centre; ++next)
      if (edges[next].y1 > centre) active.Add(edges[next], winding);
    if (active.Count() < 2) continue;
    active.Cross(centre, low, high);
    // Where the crossings are many for the columns set aside, the columns they span are read one by one;
    // elsewhere only those marked as crossed.
    const bool everyColumn = static_cast<int64_t>(active.Count()) * kColumnsPerCrossing >= high - low;
    int first = high - low, last = 0;  // from `low`
    for (size_t i = 0; i < active.Count(); ++i) {
      const int column = active.Column(i) - low;
      turns[static_cast<size_t>(column)] += active.Turn(i);
      if (!everyColumn) crossed[static_cast<size_t>(column) / 64] |= uint64_t{1} << (column % 64);
      first = std::min(first, column), last = std::max(last, column);
    }
    // A pixel is inside by what the crossings at or left of its column add up to; past the last column no
    // pixel is. The columns where that changes bound the runs, noted without a branch on each.
    int sum = 0, wasInside = 0;
    size_t changes = 0;
    const auto cross = [&](int column) {
      sum += std::exchange(turns[static_cast<size_t>(column)], 0);
      const int inside = (winding ? sum != 0 : (sum & 1) != 0) && column < last ? 1 : 0;
      bounds[changes] = low + column;
      changes += static_cast<size_t>(inside ^ wasInside);
      wasInside = inside;
    };
    if (everyColumn) {
      for (int column = first; column <= last; ++column) cross(column);
    } else {
      for (int word = first / 64; word <= last / 64; ++word)
        for (uint64_t bits = std::exchange(crossed[static_cast<size_t>(word)], 0); bits != 0; bits &= bits - 1)
          cross(64 * word + std::countr_zero(bits));
    }
    spans.clear();
    for (size_t i = 0; i + 1 < changes; i += 2) spans.push_back({bounds[i], bounds[i + 1]});
    if (!spans.empty()) row(y, spans);
  }
}
