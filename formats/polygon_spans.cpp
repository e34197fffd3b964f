#include "formats/polygon_spans.h"

#include <algorithm>
#include <cmath>

namespace {

// An edge, its top end first.
struct Edge {
  double x0, y0, x1, y1;
  int direction;
  double CrossingAt(double centre) const { return x0 + (centre - y0) * (x1 - x0) / (y1 - y0); }
};

// An edge that crosses the row being filled, and where it crosses the row's centre.
struct Crossing {
  double x;
  const Edge* edge;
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

bool LeftOf(const Crossing& l, const Crossing& r) { return l.x < r.x; }

// Sorts crossings that were in order on the row above: an insertion sort, which costs one step a crossing plus
// one for each pair of edges that cross between the rows; where more pairs cross than eight for each edge, it
// gives way to a full sort.
void SortNearlySorted(std::vector<Crossing>* crossings) {
  std::vector<Crossing>& e = *crossings;
  size_t budget = 8 * e.size() + 64;
  for (size_t i = 1; i < e.size(); ++i) {
    const Crossing moving = e[i];
    size_t j = i;
    for (; j > 0 && LeftOf(moving, e[j - 1]); --j) e[j] = e[j - 1];
    e[j] = moving;
    const size_t steps = i - j;
    if (steps > budget) {
      std::sort(e.begin(), e.end(), LeftOf);
      return;
    }
    budget -= steps;
  }
}

}  // namespace

double TameCoordinate(double v) { return std::isfinite(v) ? std::clamp(v, -1.0e7, 1.0e7) : 0.0; }

void ForEachPolygonRow(const std::vector<CanvasPolygon>& polygons, bool winding, int width, int height,
                       const std::function<void(int y, std::span<const PixelSpan> spans)>& row) {
  std::vector<Edge> edges = EdgesTopDown(polygons);
  if (edges.empty()) return;
  double bottom = -1e300;
  for (const Edge& e : edges) bottom = std::max(bottom, e.y1);
  const int firstRow = std::max(0, static_cast<int>(std::floor(edges.front().y0 - 0.5)));
  const int lastRow = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
  std::vector<Crossing> active, arriving;
  std::vector<PixelSpan> spans;
  size_t next = 0;
  for (int y = firstRow; y <= lastRow; ++y) {
    const double centre = y + 0.5;
    std::erase_if(active, [centre](const Crossing& c) { return c.edge->y1 <= centre; });
    for (Crossing& c : active) c.x = c.edge->CrossingAt(centre);
    SortNearlySorted(&active);
    // Edges that reach this row join in order.
    arriving.clear();
    for (; next < edges.size() && edges[next].y0 <= centre; ++next)
      if (edges[next].y1 > centre) arriving.push_back({edges[next].CrossingAt(centre), &edges[next]});
    if (!arriving.empty()) {
      std::sort(arriving.begin(), arriving.end(), LeftOf);
      const auto middle = active.insert(active.end(), arriving.begin(), arriving.end());
      std::inplace_merge(active.begin(), middle, active.end(), LeftOf);
    }
    spans.clear();
    int count = 0;
    for (size_t i = 0; i + 1 < active.size(); ++i) {
      count += winding ? active[i].edge->direction : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      const int left = std::max(0, static_cast<int>(std::ceil(active[i].x - 0.5)));
      const int right = std::min(width, static_cast<int>(std::ceil(active[i + 1].x - 0.5)));
      if (left < right) spans.push_back({left, right});
    }
    if (!spans.empty()) row(y, spans);
  }
}
