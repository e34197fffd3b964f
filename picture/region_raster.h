// Pixel-exact shapes of the selection tools: ellipses inscribed in a rectangle and polygons under the
// winding rule. A pixel belongs to a shape when its centre (x + 0.5, y + 0.5) lies inside it (for polygons:
// inside or on the boundary).
#pragma once

#include <array>
#include <optional>
#include <vector>

// Columns [begin, end) of row y inside the ellipse inscribed in [left, right) x [top, bottom); none when
// the row misses it. The span is symmetric about the ellipse's centre.
std::optional<std::array<int, 2>> EllipseRowSpan(int left, int top, int right, int bottom, int y);

// Scan conversion of a closed polygon under the non-zero winding rule, kept as sorted half-open column
// intervals per row for rows 0..32767.
class CWindingRegion {
 public:
  void Build(const std::vector<std::array<int, 2>>& points);
  bool Contains(int x, int y) const;
  bool IsEmpty() const { return rows_.empty(); }

 private:
  int top_ = 0;
  std::vector<std::vector<std::array<int, 2>>> rows_;
};
