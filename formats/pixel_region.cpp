/*
 * Builds, combines, moves, scales and queries pixel regions held as bands of rows with sorted
 * column spans. Each operation that makes a region produces its rows from the top down and hands
 * them to AppendRows, which drops empty spans, merges touching ones and joins equal neighbouring
 * bands. The queries rest on the order this gives: they find bands and spans by binary search and
 * would answer wrongly if rows were added out of order.
 */
#include "formats/pixel_region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

bool Keeps(CPixelRegion::Operation operation, bool inFirst, bool inSecond) {
  switch (operation) {
    case CPixelRegion::kAnd: return inFirst && inSecond;
    case CPixelRegion::kOr: return inFirst || inSecond;
    case CPixelRegion::kXor: return inFirst != inSecond;
    case CPixelRegion::kDiff: return inFirst && !inSecond;
  }
  return false;
}

// The edges of a row's spans in order: left, right, left, right, ...
class CSpanEdges {
 public:
  explicit CSpanEdges(std::span<const PixelSpan> spans) : spans_(spans) {}
  bool Done() const { return next_ == 2 * spans_.size(); }
  int Next() const {
    // INT_MAX stands for no more edges, so the minimum taken in CombineSpans falls to the other
    // list.
    if (Done()) return INT_MAX;
    const PixelSpan& span = spans_[next_ / 2];
    return next_ % 2 == 0 ? span.left : span.right;
  }
  // Steps over an edge at x; whether the row is inside after x.
  bool PassEdgesAt(int x) {
    while (!Done() && Next() == x) ++next_;
    // An odd count of passed edges means that a left edge was passed without its right one, so the
    // row is inside a span.
    return next_ % 2 == 1;
  }

 private:
  std::span<const PixelSpan> spans_;
  size_t next_ = 0;
};

// The spans of one row combined, into `out`. Both lists are left to right, apart and not touching.
void CombineSpans(std::span<const PixelSpan> first, std::span<const PixelSpan> second,
                  CPixelRegion::Operation operation, std::vector<PixelSpan>* out) {
  out->clear();
  CSpanEdges a(first), b(second);
  bool inA = false, inB = false, open = false;
  int start = 0;
  // Visits each distinct edge of either list once and writes a span whenever the combined state
  // turns off. For [0, 10) kDiff [4, 6), a span opens at 0, closes at 4 as {0, 4}, opens again at
  // 6 and closes at 10 as {6, 10}.
  while (!a.Done() || !b.Done()) {
    const int x = std::min(a.Next(), b.Next());
    // Both lists pass their edges at x before the result is tested. Otherwise [0, 4) kOr [4, 8)
    // would close at 4 and give two touching spans instead of [0, 8).
    if (a.Next() == x) inA = a.PassEdgesAt(x);
    if (b.Next() == x) inB = b.PassEdgesAt(x);
    const bool inside = Keeps(operation, inA, inB);
    if (inside && !open) start = x;
    if (!inside && open) out->push_back({start, x});
    open = inside;
  }
}

}  // namespace

int FirstCentreFrom(double coordinate) {
  constexpr double kReach = kRegionReach;
  // Pixel n has its centre at n + 0.5, so 2.5 gives 2 and 2.6 gives 3. NaN is caught first because
  // clamp would let it through, and the clamp comes before the cast because converting a double
  // outside the range of int is undefined.
  return std::isnan(coordinate) ? 0 : static_cast<int>(std::clamp(std::ceil(coordinate - 0.5), -kReach, kReach));
}

// Writes the spans straight to the end of spans_ and only then decides whether they become a new
// band or are taken off again. Rows without any pixel get no band, so gaps between bands are
// normal.
void CPixelRegion::AppendRows(int top, int bottom, std::span<const PixelSpan> spans) {
  if (top >= bottom) return;
  const size_t first = spans_.size();
  for (const PixelSpan& span : spans) {
    if (span.left >= span.right) continue;
    // Merges a span that touches or overlaps the one before: {0, 4} and {4, 9} become {0, 9}. The
    // size test keeps the first span from merging into the last span of the band above.
    if (spans_.size() > first && span.left <= spans_.back().right)
      spans_.back().right = std::max(spans_.back().right, span.right);
    else
      spans_.push_back(span);
  }
  const size_t count = spans_.size() - first;
  if (count == 0) return;
  // Only a band that ends exactly at this top can be extended; equal spans across a gap stay two
  // bands.
  if (!bands_.empty() && bands_.back().bottom == top) {
    const std::span<const PixelSpan> above = Spans(bands_.back());
    if (std::equal(above.begin(), above.end(), spans_.begin() + static_cast<std::ptrdiff_t>(first), spans_.end())) {
      spans_.resize(first);
      bands_.back().bottom = bottom;
      return;
    }
  }
  bands_.push_back({top, bottom, static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
}

CPixelRegion CPixelRegion::FromRectangles(std::span<const PixelRect> rectangles) {
  std::vector<PixelRect> kept;
  std::vector<int> edges;
  for (const PixelRect& r : rectangles) {
    if (r.Empty()) continue;
    kept.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  // With the tops in order, `next` passes over the rectangles once during the whole sweep. The
  // vector must not change after this, because `active` holds pointers into it.
  std::sort(kept.begin(), kept.end(), [](const PixelRect& a, const PixelRect& b) { return a.top < b.top; });
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // A sweep down the rows: between two edges the same rectangles cover every row. The rectangles that do
  // are kept left to right, so that each band's spans come in order.
  CPixelRegion region;
  std::vector<const PixelRect*> active;
  std::vector<PixelSpan> spans;
  size_t next = 0;
  // Written as k + 1 < size so that an empty list ends the loop at once, where size() - 1 would
  // wrap round.
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    const int top = edges[k];
    // Rectangles are half open, so one whose bottom equals this edge no longer covers the rows
    // below it.
    std::erase_if(active, [top](const PixelRect* r) { return r->bottom <= top; });
    for (; next < kept.size() && kept[next].top <= top; ++next) {
      const auto place = std::upper_bound(active.begin(), active.end(), kept[next].left,
                                          [](int left, const PixelRect* r) { return left < r->left; });
      active.insert(place, &kept[next]);
    }
    spans.clear();
    for (const PixelRect* r : active) spans.push_back({r->left, r->right});
    region.AppendRows(top, edges[k + 1], spans);
  }
  return region;
}

// Walks both band lists in step and combines the spans of each stretch of rows in which neither
// changes. `result` is cleared first, so it must be neither this region nor `other`.
void CPixelRegion::Combine(const CPixelRegion& other, Operation operation, CPixelRegion* result) const {
  result->Clear();
  result->bands_.reserve(bands_.size() + other.bands_.size());
  result->spans_.reserve(spans_.size() + other.spans_.size());
  std::vector<PixelSpan> row;
  const std::vector<Band>& a = bands_;
  const std::vector<Band>& b = other.bands_;
  size_t i = 0, j = 0;
  int y = INT_MIN;
  // Down the rows, from one band edge of either region to the next.
  while (i < a.size() || j < b.size()) {
    // The inner minimum is the nearest top still to come or already reached; the maximum with y
    // jumps over gaps but never steps back into a band partly done.
    y = std::max(y, std::min(i < a.size() ? a[i].top : INT_MAX, j < b.size() ? b[j].top : INT_MAX));
    const bool inA = i < a.size() && a[i].top <= y, inB = j < b.size() && b[j].top <= y;
    int next = INT_MAX;
    // A band that covers y ends the stretch at its bottom, one still ahead at its top. Bands [0,
    // 10) and [4, 6) give the stretches 0 to 4, 4 to 6 and 6 to 10.
    if (i < a.size()) next = std::min(next, inA ? a[i].bottom : a[i].top);
    if (j < b.size()) next = std::min(next, inB ? b[j].bottom : b[j].top);
    const std::span<const PixelSpan> none;
    CombineSpans(inA ? Spans(a[i]) : none, inB ? other.Spans(b[j]) : none, operation, &row);
    result->AppendRows(y, next, row);
    y = next;
    // A band is left only when its last row is done; a longer one stays current for the next
    // stretch.
    if (inA && a[i].bottom == y) ++i;
    if (inB && b[j].bottom == y) ++j;
  }
}

CPixelRegion CPixelRegion::Offset(int dx, int dy) const {
  // With both values within the reach, the sum stays within 2^25 and cannot overflow an int. A
  // part moved wholly beyond the reach ends up with equal edges, which AppendRows drops.
  const auto moved = [](int v, int d) { return std::clamp(v + d, -kRegionReach, kRegionReach); };
  CPixelRegion result;
  std::vector<PixelSpan> row;
  for (const Band& band : bands_) {
    row.clear();
    for (const PixelSpan& span : Spans(band)) row.push_back({moved(span.left, dx), moved(span.right, dx)});
    result.AppendRows(moved(band.top, dy), moved(band.bottom, dy), row);
  }
  return result;
}

namespace {

// Where a map along one axis takes [low, high): the pixels whose centres lie between the mapped ends.
PixelSpan MappedSpan(int low, int high, double scale, double offset) {
  // A negative scale swaps the ends, hence the minimum and maximum. Scale 0.5 without offset takes
  // [1, 4) to 0.5 and 2.0, which gives pixels [0, 2). Neighbours that share an edge map it to the
  // same pixel, so no gap or overlap appears between them.
  const double a = scale * low + offset, b = scale * high + offset;
  return {FirstCentreFrom(std::min(a, b)), FirstCentreFrom(std::max(a, b))};
}

}  // namespace

CPixelRegion CPixelRegion::Mapped(double scaleX, double offsetX, double scaleY, double offsetY) const {
  CPixelRegion result;
  std::vector<PixelSpan> row;
  // A negative scale turns the order of bands or spans around; pixels stay top down and left to right.
  const bool flipRows = scaleY < 0, flipColumns = scaleX < 0;
  for (size_t k = 0; k < bands_.size(); ++k) {
    // With flipped rows the last band becomes the top one, so the walk runs backwards to keep
    // AppendRows' order from the top down.
    const Band& band = bands_[flipRows ? bands_.size() - 1 - k : k];
    row.clear();
    for (const PixelSpan& span : Spans(band)) row.push_back(MappedSpan(span.left, span.right, scaleX, offsetX));
    if (flipColumns) std::reverse(row.begin(), row.end());
    const PixelSpan rows = MappedSpan(band.top, band.bottom, scaleY, offsetY);
    result.AppendRows(rows.left, rows.right, row);
  }
  return result;
}

std::vector<PixelRect> CPixelRegion::Rectangles() const {
  std::vector<PixelRect> rectangles;
  for (const Band& band : bands_)
    for (const PixelSpan& span : Spans(band)) rectangles.push_back({span.left, band.top, span.right, band.bottom});
  return rectangles;
}

std::span<const PixelSpan> CPixelRegion::RowSpans(int y) const {
  const auto band =
      std::upper_bound(bands_.begin(), bands_.end(), y, [](int row, const Band& b) { return row < b.bottom; });
  // The search finds the first band ending after row y, which may still start below y when the row
  // lies in a gap.
  if (band == bands_.end() || band->top > y) return {};
  return Spans(*band);
}

bool CPixelRegion::Contains(int x, int y) const {
  const std::span<const PixelSpan> spans = RowSpans(y);
  const auto span =
      std::upper_bound(spans.begin(), spans.end(), x, [](int column, const PixelSpan& s) { return column < s.right; });
  return span != spans.end() && span->left <= x;
}

PixelRect CPixelRegion::BoundsWithin(const PixelRect& window) const {
  // Starts inside out so that the first span found sets all four sides; if none is found, left
  // stays above right and the empty rectangle is returned.
  PixelRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  auto band = std::upper_bound(bands_.begin(), bands_.end(), window.top,
                               [](int row, const Band& b) { return row < b.bottom; });
  for (; band != bands_.end() && band->top < window.bottom; ++band) {
    // The band's first span ending right of the window's left edge and last starting left of its right edge.
    const std::span<const PixelSpan> spans = Spans(*band);
    const auto first = std::upper_bound(spans.begin(), spans.end(), window.left,
                                        [](int column, const PixelSpan& s) { return column < s.right; });
    const auto last = std::lower_bound(spans.begin(), spans.end(), window.right,
                                       [](const PixelSpan& s, int column) { return s.left < column; });
    // No span meets the window when the range is empty. Spans {0, 4} and {10, 14} with window
    // columns [5, 9) make both searches stop at the second span.
    if (first >= last) continue;
    bounds.left = std::min(bounds.left, std::max(first->left, window.left));
    bounds.right = std::max(bounds.right, std::min((last - 1)->right, window.right));
    bounds.top = std::min(bounds.top, std::max(band->top, window.top));
    bounds.bottom = std::max(bounds.bottom, std::min(band->bottom, window.bottom));
  }
  return bounds.left < bounds.right ? bounds : PixelRect{};
}
