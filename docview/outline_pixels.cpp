/*
 * Turns the outline nodes of a selection into client pixels sorted by colour place, and finds a
 * small region that covers them. LayOutOutline maps each node to the client area and writes it
 * into a grid of one byte per clip pixel, where a later write replaces an earlier one. Reading the
 * grid back gives each pixel once, in row order, and CoverPixels then tries ever larger cells
 * until the rectangles are few enough.
 */
#include "docview/outline_pixels.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "picture/selection.h"

namespace {

// The pixels of the clip area with their colour place, 0xff where the outline does not pass.
class CPlaceGrid {
 public:
  explicit CPlaceGrid(const QRect& clip)
      : clip_(clip), places_(static_cast<size_t>(std::max(0, clip.width())) * std::max(0, clip.height()), kNone) {}
  // Points outside the clip are dropped here, which keeps Index within the array; touched_ grows
  // with each point so that Pixels need not scan the whole clip.
  void Set(int x, int y, int place) {
    if (!clip_.contains(x, y)) return;
    places_[Index(x, y)] = static_cast<uint8_t>(place);
    touched_ = touched_.united(QRect(x, y, 1, 1));
  }
  // Both ends are included. The steps go only right and down, so the start must not lie beyond the
  // end, or the loop would never meet it.
  void SetLine(int x0, int y0, int x1, int y1) {
    for (int x = x0, y = y0;; x += (x1 > x0), y += (y1 > y0)) {
      // The second modulo keeps negative sums in 0 to 5: for x + y = -7 the remainder is -1, then
      // 5.
      Set(x, y, ((x + y) % 6 + 6) % 6);
      if (x == x1 && y == y1) break;
    }
  }
  // Scans row by row, so each list is sorted by y; the canvas's binary search in
  // DrawSelectionOutline depends on that order.
  OutlinePixels Pixels() const {
    OutlinePixels out;
    std::vector<QPoint> all;
    for (int y = touched_.top(); y <= touched_.bottom() && !touched_.isEmpty(); ++y)
      for (int x = touched_.left(); x <= touched_.right(); ++x)
        if (const uint8_t place = places_[Index(x, y)]; place != kNone) {
          out.byPlace[place].emplace_back(x, y);
          all.emplace_back(x, y);
        }
    out.region = CoverPixels(all, kMostRects, &out.exact);
    return out;
  }

 private:
  static constexpr uint8_t kNone = 0xff;
  // Each rectangle of the region costs a request to the display server at every step.
  static constexpr int kMostRects = 24;
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y - clip_.top()) * static_cast<size_t>(clip_.width()) +
           static_cast<size_t>(x - clip_.left());
  }
  QRect clip_;
  QRect touched_;
  std::vector<uint8_t> places_;
};

// The rectangles that cover the cells (side `cell`) holding the pixels: the runs of each cell row, with
// the rows of equal runs joined.
std::vector<QRect> CoverWithCells(const std::vector<QPoint>& pixels, int cell) {
  // Rounds down for negative values too: with cells of 4, -1 and -4 give -1 and -5 gives -2. Plain
  // division would put -1 into cell 0.
  auto floorDiv = [cell](int v) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); };
  std::vector<std::pair<int, int>> cells;  // (row, column)
  cells.reserve(pixels.size());
  for (const QPoint& p : pixels) cells.emplace_back(floorDiv(p.y()), floorDiv(p.x()));
  // The runs below need columns in rising order without repeats, as a run grows only by the column
  // right after its last.
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> bandRuns;  // (first, last column) of the band being joined
  // The band starts empty. The first row's runs never equal an empty list, so closeBand is called
  // once with nothing to add.
  int bandTop = 0, bandBottom = -1;
  auto closeBand = [&] {
    for (const auto& [first, last] : bandRuns)
      rects.emplace_back(first * cell, bandTop * cell, (last - first + 1) * cell, (bandBottom - bandTop + 1) * cell);
  };
  for (size_t i = 0; i < cells.size();) {
    const int row = cells[i].first;
    std::vector<std::pair<int, int>> runs;
    for (; i < cells.size() && cells[i].first == row; ++i) {
      const int column = cells[i].second;
      if (!runs.empty() && runs.back().second + 1 == column) runs.back().second = column;
      else runs.emplace_back(column, column);
    }
    // For example, rows 2 and 3 that both hold columns 1 to 3 at cell 4 become one rectangle at
    // (4, 8), 12 wide and 8 high.
    if (row == bandBottom + 1 && runs == bandRuns) {
      bandBottom = row;
      continue;
    }
    closeBand();
    bandRuns = std::move(runs);
    bandTop = bandBottom = row;
  }
  // The last band is still open when the cells run out.
  closeBand();
  return rects;
}

}  // namespace

QRegion CoverPixels(const std::vector<QPoint>& pixels, int maxRects, bool* exact) {
  std::vector<QRect> rects;
  // The side goes 1, 4, 16 and so on up to 16384. A diagonal of 40 pixels with maxRects 24 needs
  // 40 rectangles at side 1, then 10 at side 4, and is no longer exact.
  for (int cell = 1;; cell *= 4) {
    rects = CoverWithCells(pixels, cell);
    if (exact != nullptr) *exact = cell == 1;
    if (static_cast<int>(rects.size()) <= maxRects || cell >= (1 << 14)) break;
  }
  QRegion region;
  for (const QRect& rect : rects) region += rect;
  return region;
}

OutlinePixels LayOutOutline(const CSelection& selection, int zoom, const std::function<QPoint(int, int)>& toClient,
                            const QRect& clip) {
  CPlaceGrid grid(clip);
  for (const OutlineNode& node : selection.Outline()) {
    const QPoint at = toClient(node.x, node.y);
    if (zoom <= 256) {
      grid.Set(at.x(), at.y(), ((node.phase % 6) + 6) % 6);
      continue;
    }
    // The last client pixel of the zoomed one: at zoom 1024 without scrolling, picture column 2
    // runs from 8 to 11. Above 256 each pixel is at least one client pixel wide, so SetLine's
    // start is never beyond its end.
    const QPoint end = toClient(node.x + 1, node.y + 1) - QPoint(1, 1);
    if (!clip.intersects(QRect(at, end))) continue;
    // Lines that meet in a corner write the same value there, since the place depends on the
    // client point alone.
    if (selection.IsUnselected(node.x, node.y - 1)) grid.SetLine(at.x(), at.y(), end.x(), at.y());
    if (selection.IsUnselected(node.x, node.y + 1)) grid.SetLine(at.x(), end.y(), end.x(), end.y());
    if (selection.IsUnselected(node.x - 1, node.y)) grid.SetLine(at.x(), at.y(), at.x(), end.y());
    if (selection.IsUnselected(node.x + 1, node.y)) grid.SetLine(end.x(), at.y(), end.x(), end.y());
  }
  return grid.Pixels();
}
