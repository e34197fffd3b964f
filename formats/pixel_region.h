// A set of picture pixels kept as bands of rows, each band a list of column spans, the form that the clipping
// areas of metafile playback take: it costs what its outline holds, not the page it lies on, and combines with
// another region in time proportional to the two.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Pixels [left, right) x [top, bottom).
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
};

// The pixels in both rectangles; empty when they do not meet.
inline PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// How far from the page's origin a region reaches: its columns and rows lie within [-kRegionReach,
// kRegionReach], so that a clipping area keeps its parts beyond the page until it is moved back.
inline constexpr int kRegionReach = 1 << 24;

// The first pixel (column or row) whose centre lies at or after the coordinate, within the reach.
int FirstCentreFrom(double coordinate);

// Columns [left, right) of a row.
struct PixelSpan {
  int left = 0;
  int right = 0;
  bool operator==(const PixelSpan&) const = default;
};

class CPixelRegion {
 public:
  enum Operation { kAnd, kOr, kXor, kDiff };

  // The empty region.
  CPixelRegion() = default;
  // The pixels of any of the rectangles.
  static CPixelRegion FromRectangles(std::span<const PixelRect> rectangles);

  // The pixels of this region and the other one combined: both, either, one only, or this one's without the
  // other's; made in `result`, whose memory it reuses.
  void Combine(const CPixelRegion& other, Operation operation, CPixelRegion* result) const;
  CPixelRegion Combine(const CPixelRegion& other, Operation operation) const {
    CPixelRegion result;
    Combine(other, operation, &result);
    return result;
  }
  // The region moved by (dx, dy) (each within kRegionReach), its parts moved beyond the reach cut there.
  CPixelRegion Offset(int dx, int dy) const;
  // The pixels of a region given in other units, mapped by x' = scaleX x + offsetX and y' = scaleY y + offsetY:
  // a pixel is inside when its centre is inside the mapped region (on the edge where the map puts the
  // region's lower coordinates), within the reach. Costs what the region holds.
  CPixelRegion Mapped(double scaleX, double offsetX, double scaleY, double offsetY) const;
  // The region as rectangles, one a span of each band.
  std::vector<PixelRect> Rectangles() const;

  // The spans of row y, left to right; none outside the region.
  std::span<const PixelSpan> RowSpans(int y) const;
  bool Contains(int x, int y) const;
  // The smallest rectangle holding the region's pixels within the window; empty when there are none.
  PixelRect BoundsWithin(const PixelRect& window) const;
  size_t SpanCount() const { return spans_.size(); }
  // The memory the region holds.
  size_t Bytes() const { return spans_.size() * sizeof(PixelSpan) + bands_.size() * sizeof(Band); }

  // Empties the region, keeping its memory.
  void Clear() {
    bands_.clear();
    spans_.clear();
  }
  // Adds rows [top, bottom) holding the spans (left to right; empty and touching spans allowed) below every
  // row added before; rows equal to the band above join it.
  void AppendRows(int top, int bottom, std::span<const PixelSpan> spans);

 private:
  struct Band {
    int top = 0;
    int bottom = 0;
    uint32_t first = 0;  // index of its first span
    uint32_t count = 0;
  };
  std::span<const PixelSpan> Spans(const Band& band) const { return {spans_.data() + band.first, band.count}; }

  std::vector<Band> bands_;  // top down, none empty
  std::vector<PixelSpan> spans_;
};
