#include "formats/polygon_spans.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// An edge, its top end first.
struct Edge {
  double x0, y0, x1, y1;
  int direction;
};

std::vector<Edge> EdgesTopDown(const std::vector<CanvasPolygon>& polygons) {
  std::vector<Edge> edges;
  size_t points = 0;
  for (const CanvasPolygon& polygon : polygons) points += polygon.size();
  edges.reserve(points);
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

// Where an edge crosses a row's centre, `fromTop` below its top end, less half a pixel: the pixel columns at
// or right of it are those whose centres lie at or right of the crossing.
double CrossingLessHalf(double x0, double fromTop, double across, double down) {
  return x0 + fromTop * across / down - 0.5;
}

// The least integer at or above v (well within int).
int Ceiling(double v) {
  const int truncated = static_cast<int>(v);
  return truncated + (truncated < v ? 1 : 0);
}

// kWidth values of type T side by side, worked out at once.
template <class T, size_t kWidth>
struct VectorOf {
  typedef T Type __attribute__((vector_size(kWidth * sizeof(T))));
};

// The lanes set in a comparison's result, a bit each.
#if defined(__x86_64__)
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// The lanes come by reference: a 256-bit vector passed by value from code compiled without AVX would
// change the calling convention (clang refuses it).
inline unsigned LanesSet(const VectorOf<int64_t, 2>::Type& lanes) {
  return static_cast<unsigned>(_mm_movemask_pd(reinterpret_cast<__m128d>(lanes)));
}
__attribute__((target("avx2"))) inline unsigned LanesSet(const VectorOf<int64_t, 4>::Type& lanes) {
  return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(lanes)));
}
#else
template <class Vector>
unsigned LanesSet(const Vector& lanes) {
  constexpr size_t kWidth = sizeof lanes / sizeof lanes[0];
  return [&]<size_t... j>(std::index_sequence<j...>) {
    return ((lanes[j] != 0 ? 1u << j : 0u) | ...);
  }(std::make_index_sequence<kWidth>{});
}
#endif

// The least and greatest columns crossed in a row, counted from the first column set aside.
struct ColumnRange {
  int first = 0;
  int last = 0;
  void Widen(int column) { first = std::min(first, column), last = std::max(last, column); }
};

// The edges that cross the row being filled, field by field so that a row's crossings are worked out several
// at a time, in no particular order.
class CActiveEdges {
 public:
  // Crossings are kept within columns [low, high] and counted from `low`.
  CActiveEdges(int low, int high, bool winding) : low_(low), high_(high), winding_(winding) {}

  size_t Count() const { return turn_.size(); }
  void Add(const Edge& edge) {
    x0_.push_back(edge.x0), top_.push_back(edge.y0), bottom_.push_back(edge.y1);
    across_.push_back(edge.x1 - edge.x0), down_.push_back(edge.y1 - edge.y0);
    fromLow_.push_back(edge.x0 - low_);
    slope_.push_back(across_.back() / down_.back());
    // The crossing from the slope lies within 8 x 2^-53 (|x0| + |across| + 1) of the one from the quotient,
    // each found in a few rounded steps; the margin is four times that.
    sureWithin_.push_back(0.5 - 0x1p-48 * (std::fabs(edge.x0) + std::fabs(across_.back()) + 1));
    turn_.push_back(winding_ ? edge.direction : 1);
    columns_.push_back(0);
    firstEnd_ = std::min(firstEnd_, edge.y1);
  }
  // Lets go of the edges that end at or above the row's centre.
  void EndAbove(double centre) {
    if (firstEnd_ > centre) return;
    firstEnd_ = HUGE_VAL;
    size_t kept = 0;
    for (size_t i = 0; i < Count(); ++i) {
      if (bottom_[i] <= centre) continue;
      for (std::vector<double>* field : DoubleFields()) (*field)[kept] = (*field)[i];
      turn_[kept] = turn_[i];
      firstEnd_ = std::min(firstEnd_, bottom_[i]);
      ++kept;
    }
    for (std::vector<double>* field : DoubleFields()) field->resize(kept);
    turn_.resize(kept), columns_.resize(kept);
  }
  // Each edge's crossing with the row's centre as the first pixel column whose centre lies at or right of it,
  // kept within [low, high] and counted from `low`; answers the least and greatest. The edges go four at a
  // time where the processor can, then in pairs, and the one left over alone.
  ColumnRange Cross(double centre) {
    ColumnRange range{high_ - low_, 0};
    size_t i = 0;
#if defined(__x86_64__)
    if (kHaveAvx2) i = CrossInFours(centre, &range);
#endif
    i = CrossInLanes<2>(centre, i, &range);
    for (; i < Count(); ++i) range.Widen(columns_[i] = CrossExactly(i, centre));
    return range;
  }
  int Column(size_t i) const { return columns_[i]; }
  int Turn(size_t i) const { return turn_[i]; }

 private:
  std::array<std::vector<double>*, 8> DoubleFields() {
    return {&x0_, &top_, &bottom_, &across_, &down_, &fromLow_, &slope_, &sureWithin_};
  }
  // Crosses the edges from the i-th kWidth at a time while whole groups remain, widening the range; answers
  // where it stopped. The column is the whole number nearest to the crossing (counted from `low`), which the
  // edge's slope gives without a division; only where the crossing lies too near a pixel's centre to tell
  // which side it is on is it worked out from the quotient itself.
  template <size_t kWidth>
  __attribute__((always_inline)) size_t CrossInLanes(double centre, size_t i, ColumnRange* range) {
    using Lanes = typename VectorOf<double, kWidth>::Type;
    using LaneBits = typename VectorOf<int64_t, kWidth>::Type;
    using LaneInts = typename VectorOf<int32_t, kWidth>::Type;
    constexpr double kRounder = 0x1.8p52;  // adding it rounds a double below 2^51 to an integer
    const LaneBits magnitude = LaneBits{} + INT64_MAX;
    const Lanes last = Lanes{} + (high_ - low_);
    Lanes least = last, greatest = Lanes{};
    const double *fromLow = fromLow_.data(), *top = top_.data(), *slope = slope_.data();
    const double* sureWithin = sureWithin_.data();
    int* columns = columns_.data();
    const size_t count = Count();
    for (; i + kWidth <= count; i += kWidth) {
      Lanes fromLows, tops, slopes, sure;
      std::memcpy(&fromLows, fromLow + i, sizeof fromLows);
      std::memcpy(&tops, top + i, sizeof tops);
      std::memcpy(&slopes, slope + i, sizeof slopes);
      std::memcpy(&sure, sureWithin + i, sizeof sure);
      const Lanes crossing = fromLows + (centre - tops) * slopes;
      const Lanes nearest = crossing + kRounder - kRounder;
      const Lanes off = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(crossing - nearest) & magnitude);
      const Lanes kept = nearest < 0 ? Lanes{} : nearest > last ? last : nearest;
      least = kept < least ? kept : least;
      greatest = kept > greatest ? kept : greatest;
      const LaneInts keptColumns = __builtin_convertvector(kept, LaneInts);
      std::memcpy(columns + i, &keptColumns, sizeof keptColumns);
      // An unsure crossing's nearest column is one off at most: it may widen the range by a column that
      // holds no crossing, which reading the row passes over.
      for (unsigned unsure = LanesSet(off >= sure); unsure != 0; unsure &= unsure - 1) {
        const size_t j = i + static_cast<size_t>(std::countr_zero(unsure));
        range->Widen(columns[j] = CrossExactly(j, centre));
      }
    }
    for (size_t j = 0; j < kWidth; ++j) {
      range->Widen(static_cast<int>(least[j]));
      range->Widen(static_cast<int>(greatest[j]));
    }
    return i;
  }
#if defined(__x86_64__)
  __attribute__((target("avx2"))) size_t CrossInFours(double centre, ColumnRange* range) {
    return CrossInLanes<4>(centre, 0, range);
  }
#endif
  int CrossExactly(size_t i, double centre) const {
    const int column = Ceiling(CrossingLessHalf(x0_[i], centre - top_[i], across_[i], down_[i]));
    return std::clamp(column, low_, high_) - low_;
  }

  int low_, high_;
  bool winding_;
  std::vector<double> x0_, top_, bottom_, across_, down_;
  std::vector<double> fromLow_;  // x0 - low
  std::vector<double> slope_;    // across / down
  // How far from the nearest whole number the crossing from the slope may lie and still surely give the column.
  std::vector<double> sureWithin_;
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
  CActiveEdges active(low, high, winding);
  // By column from `low`, what the row's crossings there add up to, and a bit for each column that has
  // crossings: the columns are read back in their order, so no crossings need sorting.
  std::vector<int> turns(columns, 0);
  std::vector<uint64_t> crossed(columns / 64 + 1, 0);
  std::vector<int> bounds(columns);  // the columns where the runs start and end
  std::vector<PixelSpan> spans;
  // The bits of a sum of crossings that say a pixel is inside: any (non-zero rule) or the lowest (even-odd).
  const int insideBits = winding ? ~0 : 1;
  size_t next = 0;
  for (int y = firstRow; y <= lastRow; ++y) {
    if (goesOn && !goesOn(y)) return;
    const double centre = y + 0.5;
    active.EndAbove(centre);
    for (; next < edges.size() && edges[next].y0 <= centre; ++next)
      if (edges[next].y1 > centre) active.Add(edges[next]);
    if (active.Count() < 2) continue;
    const ColumnRange reach = active.Cross(centre);
    const int first = reach.first, last = reach.last;
    // Where the crossings are many for the columns set aside, the columns they span are read one by one;
    // elsewhere only those marked as crossed.
    const bool everyColumn = static_cast<int64_t>(active.Count()) * kColumnsPerCrossing >= high - low;
    for (size_t i = 0; i < active.Count(); ++i) turns[static_cast<size_t>(active.Column(i))] += active.Turn(i);
    if (!everyColumn)
      for (size_t i = 0; i < active.Count(); ++i) {
        const int column = active.Column(i);
        crossed[static_cast<size_t>(column) / 64] |= uint64_t{1} << (column % 64);
      }
    // A pixel is inside by what the crossings at or left of its column add up to; past the last column no
    // pixel is. The columns where that changes bound the runs, noted without a branch on each.
    int sum = 0, wasInside = 0;
    size_t changes = 0;
    const auto cross = [&](int column) {
      sum += std::exchange(turns[static_cast<size_t>(column)], 0);
      const int inside = (sum & insideBits) != 0 && column < last ? 1 : 0;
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
