// Polygon rows against the definition they keep: a pixel is inside when the edges crossing its row at or left
// of its centre wind around it (non-zero rule) or are odd in number (even-odd rule), for seeded random
// polygons that cross themselves and reach beyond the picture, from a few edges to thousands that cross each
// other between rows, crossings exactly at pixel centres and a hair off them among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "formats/polygon_spans.h"

namespace polygon_spans_tests {

namespace {

// The picture the rows are found on.
struct Page {
  int width = 64;
  int height = 48;
};

// The inside pixels by the definition, pixel by pixel: the crossings of each row's centre are found edge by
// edge, and each pixel counts those at or left of its centre (taken in their order along the row).
std::vector<uint8_t> InsideByDefinition(const std::vector<CanvasPolygon>& polygons, bool winding, Page page) {
  std::vector<uint8_t> inside(static_cast<size_t>(page.width * page.height), 0);
  std::vector<std::pair<double, int>> crossings;
  for (int y = 0; y < page.height; ++y) {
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
    std::sort(crossings.begin(), crossings.end());
    size_t passed = 0;
    int count = 0;
    for (int x = 0; x < page.width; ++x) {
      for (; passed < crossings.size() && crossings[passed].first <= x + 0.5; ++passed)
        count += winding ? crossings[passed].second : 1;
      inside[static_cast<size_t>(y * page.width + x)] = winding ? count != 0 : (count & 1) != 0;
    }
  }
  return inside;
}

// The inside pixels from the rows, checking that each row comes once, top down, its runs in order.
std::vector<uint8_t> InsideByRows(const std::vector<CanvasPolygon>& polygons, bool winding, Page page) {
  std::vector<uint8_t> inside(static_cast<size_t>(page.width * page.height), 0);
  int lastRow = -1;
  ForEachPolygonRow(polygons, winding, page.width, page.height, [&](int y, std::span<const PixelSpan> spans) {
    EXPECT_GT(y, lastRow);
    EXPECT_LT(y, page.height);
    lastRow = y;
    EXPECT_FALSE(spans.empty());
    int right = 0;
    for (const PixelSpan& span : spans) {
      EXPECT_GE(span.left, right);
      EXPECT_LT(span.left, span.right);
      EXPECT_LE(span.right, page.width);
      right = span.right;
      for (int x = span.left; x < span.right; ++x) inside[static_cast<size_t>(y * page.width + x)] = 1;
    }
  });
  return inside;
}

}  // namespace

TEST(PolygonSpans, RowsMatchTheFillRulesPixelByPixel) {
  constexpr Page kPage;
  std::mt19937 random(66);
  // Points on a grid of quarter pixels (so that edges meet pixel centres and each other exactly), a hair off
  // that grid (so that crossings fall within rounding of a pixel's centre), anywhere, or half of them far
  // beyond the picture across (long edges whose crossings are found among large coordinates).
  enum Placement { kQuarterGrid, kHairOffGrid, kAnywhere, kFarAcross, kPlacements };
  auto coordinate = [&](double limit, Placement placement, bool across) {
    const double near = std::uniform_real_distribution<double>(-0.3 * limit, 1.3 * limit)(random);
    const double onGrid = std::round(near * 4) / 4;
    switch (placement) {
      case kQuarterGrid:
        return onGrid;
      case kHairOffGrid:
        return onGrid + std::uniform_int_distribution(-2, 2)(random) * 1e-12;
      case kFarAcross:
        return across && random() % 2 == 0 ? std::uniform_real_distribution<double>(-1e7, 1e7)(random) : near;
      default:
        return near;
    }
  };
  struct Shape {
    int polygons;
    int points;
    int trials;
  } const shapes[] = {{1, 3, 16}, {1, 5, 16}, {2, 7, 16}, {1, 40, 16}, {3, 25, 16}, {1, 2000, 4}};
  for (const Shape& shape : shapes)
    for (int trial = 0; trial < shape.trials; ++trial) {
      const auto placement = static_cast<Placement>(trial % kPlacements);
      std::vector<CanvasPolygon> polygons(static_cast<size_t>(shape.polygons));
      for (CanvasPolygon& polygon : polygons)
        for (int i = 0; i < shape.points; ++i)
          polygon.push_back({coordinate(kPage.width, placement, true), coordinate(kPage.height, placement, false)});
      for (const bool winding : {true, false})
        EXPECT_EQ(InsideByRows(polygons, winding, kPage), InsideByDefinition(polygons, winding, kPage))
            << shape.polygons << " x " << shape.points << " points, placement " << placement << ", trial " << trial
            << (winding ? ", winding" : "");
    }
}

// Zigzags between whole-pixel points above and below the page, so that every edge crosses every row and many
// cross exactly at a pixel's centre, at slopes that binary fractions do not hold: where a crossing lies on
// the centre, the pixel is inside as the definition's arithmetic says.
TEST(PolygonSpans, CrossingsAtPixelCentresFollowTheDefinitionsArithmetic) {
  constexpr Page kPage{240, 150};
  std::mt19937 random(74);
  for (int trial = 0; trial < 6; ++trial) {
    CanvasPolygon zigzag;
    for (int i = 0; i < 1000; ++i)
      zigzag.push_back({static_cast<double>(std::uniform_int_distribution(-kPage.width, 2 * kPage.width)(random)),
                        i % 2 == 0 ? -1.0 : kPage.height + 1.0});
    for (const bool winding : {true, false})
      EXPECT_EQ(InsideByRows({zigzag}, winding, kPage), InsideByDefinition({zigzag}, winding, kPage))
          << "trial " << trial << (winding ? ", winding" : "");
  }
}

}  // namespace polygon_spans_tests
