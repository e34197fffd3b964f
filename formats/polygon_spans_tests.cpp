// Polygon rows against the definition they keep: a pixel is inside when the edges crossing its row at or left
// of its centre wind around it (non-zero rule) or are odd in number (even-odd rule), for seeded random
// polygons that cross themselves and reach beyond the picture, from a few edges to thousands that cross each
// other between rows.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "formats/polygon_spans.h"

namespace polygon_spans_tests {

namespace {

constexpr int kWidth = 64, kHeight = 48;

// The inside pixels by the definition, pixel by pixel: the crossings of each row's centre are found edge by
// edge, and each pixel counts those at or left of its centre.
std::vector<uint8_t> InsideByDefinition(const std::vector<CanvasPolygon>& polygons, bool winding) {
  std::vector<uint8_t> inside(kWidth * kHeight, 0);
  std::vector<std::pair<double, int>> crossings;
  for (int y = 0; y < kHeight; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (const CanvasPolygon& polygon : polygons)
      for (size_t i = 0; i < polygon.size(); ++i) {
        CanvasPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (a[1] == b[1]) continue;
        const int direction = b[1] > a[1] ? 1 : -1;
        if (direction < 0) std::swap(a, b);
        if (cy >= a[1] && cy < b[1])
          crossings.emplace_back(a[0] + (cy - a[1]) * (b[0] - a[0]) / (b[1] - a[1]), direction);
      }
    for (int x = 0; x < kWidth; ++x) {
      int count = 0;
      for (const auto& [at, direction] : crossings)
        if (at <= x + 0.5) count += winding ? direction : 1;
      inside[static_cast<size_t>(y * kWidth + x)] = winding ? count != 0 : (count & 1) != 0;
    }
  }
  return inside;
}

// The inside pixels from the rows, checking that each row comes once, top down, its runs in order.
std::vector<uint8_t> InsideByRows(const std::vector<CanvasPolygon>& polygons, bool winding) {
  std::vector<uint8_t> inside(kWidth * kHeight, 0);
  int lastRow = -1;
  ForEachPolygonRow(polygons, winding, kWidth, kHeight, [&](int y, std::span<const PixelSpan> spans) {
    EXPECT_GT(y, lastRow);
    EXPECT_LT(y, kHeight);
    lastRow = y;
    EXPECT_FALSE(spans.empty());
    int right = 0;
    for (const PixelSpan& span : spans) {
      EXPECT_GE(span.left, right);
      EXPECT_LT(span.left, span.right);
      EXPECT_LE(span.right, kWidth);
      right = span.right;
      for (int x = span.left; x < span.right; ++x) inside[static_cast<size_t>(y * kWidth + x)] = 1;
    }
  });
  return inside;
}

}  // namespace

TEST(PolygonSpans, RowsMatchTheFillRulesPixelByPixel) {
  std::mt19937 random(66);
  // Points on a grid of quarter pixels (so that edges meet pixel centres and each other exactly) or anywhere.
  auto coordinate = [&](double limit, bool onGrid) {
    const double v = std::uniform_real_distribution<double>(-0.3 * limit, 1.3 * limit)(random);
    return onGrid ? std::round(v * 4) / 4 : v;
  };
  struct Shape {
    int polygons;
    int points;
    int trials;
  } const shapes[] = {{1, 3, 12}, {1, 5, 12}, {2, 7, 12}, {1, 40, 12}, {3, 25, 12}, {1, 2000, 2}};
  for (const Shape& shape : shapes)
    for (int trial = 0; trial < shape.trials; ++trial) {
      const bool onGrid = trial % 2 == 0;
      std::vector<CanvasPolygon> polygons(static_cast<size_t>(shape.polygons));
      for (CanvasPolygon& polygon : polygons)
        for (int i = 0; i < shape.points; ++i)
          polygon.push_back({coordinate(kWidth, onGrid), coordinate(kHeight, onGrid)});
      for (const bool winding : {true, false})
        EXPECT_EQ(InsideByRows(polygons, winding), InsideByDefinition(polygons, winding))
            << shape.polygons << " x " << shape.points << " points, trial " << trial << (winding ? ", winding" : "");
    }
}

}  // namespace polygon_spans_tests
