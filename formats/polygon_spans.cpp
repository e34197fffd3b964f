#include "formats/polygon_spans.h"

#include <algorithm>
#include <cmath>

namespace {

struct Edge {
  double x0, y0, x1, y1;
  int direction;
};

struct Crossing {
  double x;
  int direction;
};

}  // namespace

double TameCoordinate(double v) { return std::isfinite(v) ? std::clamp(v, -1.0e7, 1.0e7) : 0.0; }

void ForEachPolygonSpan(const std::vector<CanvasPolygon>& polygons, bool winding, int width, int height,
                        const std::function<void(int y, int left, int right)>& span) {
  std::vector<Edge> edges;
  double top = 1e300, bottom = -1e300;
  for (const CanvasPolygon& polygon : polygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      CanvasPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      a = {TameCoordinate(a[0]), TameCoordinate(a[1])};
      b = {TameCoordinate(b[0]), TameCoordinate(b[1])};
      if (a[1] == b[1]) continue;
      const int direction = b[1] > a[1] ? 1 : -1;
      if (direction < 0) std::swap(a, b);
      edges.push_back({a[0], a[1], b[0], b[1], direction});
      top = std::min(top, a[1]);
      bottom = std::max(bottom, b[1]);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
  const int firstRow = std::max(0, static_cast<int>(std::floor(top - 0.5)));
  const int lastRow = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  for (int y = firstRow; y <= lastRow; ++y) {
    const double centre = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= centre) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= centre; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active)
      if (e->y0 <= centre)
        crossings.push_back({e->x0 + (centre - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->direction});
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int count = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].direction : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      const int left = std::max(0, static_cast<int>(std::ceil(crossings[i].x - 0.5)));
      const int right = std::min(width, static_cast<int>(std::ceil(crossings[i + 1].x - 0.5)));
      if (left < right) span(y, left, right);
    }
  }
}
