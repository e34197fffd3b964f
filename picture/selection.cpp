/*
 * Edits a byte mask over a picture together with a bounding box that limits later scans. Simple
 * shapes set or widen the box as they write, while other operations rescan the mask through
 * RecomputeBox. Copy and Resize hand a finished mask to AdoptMask, which drops the picture, seed
 * colour and outline. MagicWand stores the seed colour that SelectSimilar later reads. A polygon
 * needs its region created and its outline drawn into the selection before AddToSelection is
 * called.
 */
#include "picture/selection.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "picture/picture.h"

void CSelection::Clear() {
  width_ = height_ = 0;
  mask_ = {};
  picture_ = nullptr;
  outline_ = {};
  seed_.reset();
  SetEmptyBox();
}

int CSelection::Create(CPicture* picture) {
  Clear();
  if (picture == nullptr || !picture->HasPixels()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  try {
    // The factors are widened before multiplying so the product is not computed in int. The size
    // fields are set only after this succeeds, so a failed allocation leaves the selection
    // cleared.
    mask_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  width_ = width;
  height_ = height;
  picture_ = picture;
  // Minimum and maximum start at opposite edges so the first point collapses the box onto itself:
  // a 10-wide mask starts as 9..0, and a point at x = 4 makes it 4..4.
  xMin_ = width - 1;
  yMin_ = height - 1;
  xMax_ = yMax_ = 0;
  return 1;
}

// Both coordinates are clamped or rejected before Row is indexed. A point past the right edge
// returns before y is examined, so only xMax_ changes.
void CSelection::AddPoint(int x, int y) {
  if (x < 0) {
    xMin_ = 0;
    x = 0;
  }
  if (x >= width_) {
    xMax_ = width_ - 1;
    return;
  }
  if (y < 0) {
    yMin_ = 0;
    y = 0;
  }
  if (y >= height_) {
    yMax_ = height_ - 1;
    return;
  }
  xMin_ = std::min(xMin_, x);
  xMax_ = std::max(xMax_, x);
  yMin_ = std::min(yMin_, y);
  yMax_ = std::max(yMax_, y);
  Row(y)[x] = 1;
}

void CSelection::AddLine(int x0, int y0, int x1, int y1) {
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
  const int64_t dy = std::llabs(static_cast<int64_t>(y1) - y0);
  if (dx >= dy) {
    // Walking upwards along the longer axis makes a line cover the same pixels whichever end is
    // given first.
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int yStep = y1 >= y0 ? 1 : -1;
    // From (0,0) to (4,2) the error starts at 2 and drops by 2 per column; whenever it falls below
    // zero, y advances and 4 is added back, giving (0,0), (1,0), (2,1), (3,1), (4,2).
    int64_t error = dx / 2;
    int y = y0;
    // The 64-bit counter lets the loop end even when x1 is the largest int.
    for (int64_t x = x0; x <= x1; ++x) {
      AddPoint(static_cast<int>(x), y);
      error -= dy;
      if (error < 0) {
        y += yStep;
        error += dx;
      }
    }
  } else {
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int xStep = x1 >= x0 ? 1 : -1;
    int64_t error = dy / 2;
    int x = x0;
    for (int64_t y = y0; y <= y1; ++y) {
      AddPoint(x, static_cast<int>(y));
      error -= dx;
      if (error < 0) {
        x += xStep;
        error += dy;
      }
    }
  }
}

int CSelection::AddRectangle(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  bottom = std::min(bottom, height_);
  xMin_ = left;
  yMin_ = top;
  xMax_ = std::min(width_, right);
  yMax_ = bottom;
  // During the fill xMax_ is an exclusive end. The test keeps std::fill from receiving a backwards
  // range when the clipped rectangle has no columns.
  if (left < xMax_) {
    for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + xMax_, uint8_t{1});
  }
  // An exclusive end at the mask size is not a valid index: with width 10 and right 20, xMax_ was
  // 10 and becomes 9.
  xMax_ = std::min(xMax_, width_ - 1);
  yMax_ = std::min(yMax_, height_ - 1);
  return 1;
}

int CSelection::AddEllipse(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  xMin_ = std::max(left, 0);
  yMin_ = std::max(top, 0);
  xMax_ = std::min(right, width_ - 1);
  yMax_ = std::min(bottom, height_ - 1);
  for (int y = yMin_; y < yMax_; ++y) {
    // The span is computed from the unclipped rectangle, so an ellipse hanging over the edge keeps
    // its shape; only the resulting columns are clipped.
    const auto span = EllipseRowSpan(left, top, right, bottom, y);
    if (!span) continue;
    const int begin = std::max((*span)[0], 0);
    const int end = std::min((*span)[1], width_);
    if (begin < end) std::fill(Row(y) + begin, Row(y) + end, uint8_t{1});
  }
  return 1;
}

void CSelection::SelectAll() {
  std::fill(mask_.begin(), mask_.end(), uint8_t{1});
  xMin_ = yMin_ = 0;
  xMax_ = width_ - 1;
  yMax_ = height_ - 1;
}

void CSelection::Invert() {
  // The box is rebuilt from the bytes being switched on, so inverting a fully selected mask leaves
  // it empty.
  SetEmptyBox();
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = Row(y);
    for (int x = 0; x < width_; ++x) {
      if (row[x] != 0) {
        row[x] = 0;
      } else {
        row[x] = 1;
        xMin_ = std::min(xMin_, x);
        xMax_ = std::max(xMax_, x);
        yMin_ = std::min(yMin_, y);
        yMax_ = std::max(yMax_, y);
      }
    }
  }
}

void CSelection::Intersect(const CSelection* other) {
  if (other == nullptr) return;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = Row(y);
    const auto theirs = other->MaskRow(y);
    const int shared = std::min(width_, static_cast<int>(theirs.size()));
    for (int x = 0; x < shared; ++x)
      if (theirs[static_cast<size_t>(x)] == 0) row[x] = 0;
    // Columns the other mask lacks count as unselected. For a row past its bottom MaskRow is
    // empty, shared is 0 and the whole row is cleared.
    std::fill(row + shared, row + width_, uint8_t{0});
  }
}

void CSelection::Union(const CSelection* other) {
  if (other == nullptr) return;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = Row(y);
    const auto theirs = other->MaskRow(y);
    const int shared = std::min(width_, static_cast<int>(theirs.size()));
    for (int x = 0; x < shared; ++x)
      if (theirs[static_cast<size_t>(x)] == 1) row[x] = 1;
  }
  // The other's box may reach past this mask when its picture was larger.
  xMin_ = std::min(xMin_, other->xMin_);
  yMin_ = std::min(yMin_, other->yMin_);
  // The inner maximum keeps the limit at 0 instead of -1 when this selection has no mask.
  xMax_ = std::min(std::max(xMax_, other->xMax_), std::max(width_ - 1, 0));
  yMax_ = std::min(std::max(yMax_, other->yMax_), std::max(height_ - 1, 0));
}

void CSelection::Subtract(const CSelection* other) {
  if (other == nullptr) return;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = Row(y);
    const auto theirs = other->MaskRow(y);
    const int shared = std::min(width_, static_cast<int>(theirs.size()));
    for (int x = 0; x < shared; ++x)
      if (theirs[static_cast<size_t>(x)] == 1) row[x] = 0;
  }
  RecomputeBox();
}

void CSelection::Copy(const CSelection& other) {
  if (&other == this) {
    picture_ = nullptr;
    seed_.reset();
    RecomputeBox();
    return;
  }
  // The new mask is complete before AdoptMask clears this selection, and any byte other than 1
  // becomes 0.
  std::vector<uint8_t> mask(other.mask_.size());
  std::transform(other.mask_.begin(), other.mask_.end(), mask.begin(),
                 [](uint8_t b) { return static_cast<uint8_t>(b == 1 ? 1 : 0); });
  AdoptMask(other.width_, other.height_, std::move(mask));
}

void CSelection::RecomputeBox() {
  xMin_ = width_;
  yMin_ = height_;
  xMax_ = yMax_ = 0;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = Row(y);
    const uint8_t* first = std::find(row, row + width_, uint8_t{1});
    if (first == row + width_) continue;
    // The forward search found a 1 on this row, so the backward search needs no lower bound.
    int last = width_ - 1;
    while (row[last] != 1) --last;
    xMin_ = std::min(xMin_, static_cast<int>(first - row));
    xMax_ = std::max(xMax_, last);
    yMin_ = std::min(yMin_, y);
    yMax_ = y;
  }
}

void CSelection::MagicWand(int x, int y, int tolerance, const uint8_t* seed) {
  if (picture_ == nullptr || !picture_->HasPixels()) return;
  // Work only where both the mask and the picture have pixels.
  const int width = std::min(width_, static_cast<int>(picture_->GetWidth()));
  const int height = std::min(height_, static_cast<int>(picture_->GetHeight()));
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Only the low byte counts, so a tolerance of 300 acts as 44.
  const int t = tolerance & 0xFF;
  std::array<uint8_t, 3> color;
  if (seed == nullptr) {
    const uint8_t* p = picture_->GetRow(y) + 3 * static_cast<size_t>(x);
    color = {p[0], p[1], p[2]};
    // Only a colour picked from the picture is remembered; a seed supplied by the caller leaves
    // seed_ as it was.
    seed_ = color;
  } else {
    color = {seed[0], seed[1], seed[2]};
  }
  auto matches = [&](const uint8_t* row, int column) {
    return ColorsMatch(row + 3 * static_cast<size_t>(column), color.data(), t);
  };

  // Pending spans as one start pixel each; a start whose byte got set meanwhile was covered by another span.
  std::vector<std::array<int, 2>> pending;
  pending.push_back({x, y});
  bool first = true;
  while (!pending.empty()) {
    const auto [sx, sy] = pending.back();
    pending.pop_back();
    uint8_t* mask = Row(sy);
    // The clicked pixel is exempt, so a click on an already selected pixel still spreads. Every
    // later span sets at least one clear byte, which guarantees that the loop ends.
    if (!first && mask[sx] != 0) continue;
    first = false;
    const uint8_t* pixels = picture_->GetRow(sy);
    mask[sx] = 1;
    int l = sx;
    while (l > 0 && matches(pixels, l - 1)) mask[--l] = 1;
    int r = sx;
    while (r < width - 1 && matches(pixels, r + 1)) mask[++r] = 1;
    for (const int ny : {sy + 1, sy - 1}) {
      if (ny < 0 || ny >= height) continue;
      const uint8_t* nextPixels = picture_->GetRow(ny);
      const uint8_t* nextMask = Row(ny);
      for (int nx = l; nx <= r; ++nx) {
        if (nextMask[nx] != 0 || !matches(nextPixels, nx)) continue;
        // One start per run is enough, because the popped start grows in both directions by
        // itself. Under a span 2..8 with matches at 2..4 and 7..8, only columns 2 and 7 are
        // pushed.
        pending.push_back({nx, ny});
        while (nx + 1 <= r && nextMask[nx + 1] == 0 && matches(nextPixels, nx + 1)) ++nx;
      }
    }
  }
  RecomputeBox();
}

void CSelection::SelectSimilar(CPicture* picture, int tolerance) {
  // The picture is stored before the checks, so it is replaced even when nothing can be selected,
  // including by null.
  picture_ = picture;
  if (!seed_ || picture == nullptr || !picture->HasPixels()) return;
  const int width = std::min(width_, static_cast<int>(picture->GetWidth()));
  const int height = std::min(height_, static_cast<int>(picture->GetHeight()));
  for (int y = 0; y < height; ++y) {
    uint8_t* mask = Row(y);
    const uint8_t* pixels = picture->GetRow(y);
    for (int x = 0; x < width; ++x)
      if (mask[x] == 0 && ColorsMatch(pixels + 3 * static_cast<size_t>(x), seed_->data(), tolerance)) mask[x] = 1;
  }
  RecomputeBox();
}

// The list is a snapshot: mask edits such as AddPoint do not refresh outline_, so this must be
// called again after them. Pixels outside the box are not visited, so a box that is too small
// would hide part of the outline.
const std::vector<OutlineNode>& CSelection::BuildOutline() {
  outline_.clear();
  const int top = std::max(yMin_, 0);
  const int bottom = std::min(yMax_, height_ - 1);
  const int left = std::max(xMin_, 0);
  const int right = std::min(xMax_, width_ - 1);
  try {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (IsUnselected(x, y)) continue;
        if (IsUnselected(x, y - 1) || IsUnselected(x - 1, y) || IsUnselected(x + 1, y) || IsUnselected(x, y + 1))
          outline_.push_back({x, y, (x + y) % 6});
      }
    }
  } catch (const std::bad_alloc&) {
    // The outline only shows the selection: without its memory the selection stands, shown without one.
    outline_.clear();
  }
  return outline_;
}

int CSelection::Resize(int width, int height) {
  if (mask_.empty() || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  std::vector<uint8_t> resized;
  try {
    resized.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The column mapping is the same for every row, so it is computed once. Going from 4 to 8
  // columns reads 0,0,1,1,2,2,3,3; going from 4 to 2 reads 0 and 2.
  std::vector<int> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * width_ / width);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = Row(static_cast<int>(static_cast<int64_t>(y) * height_ / height));
    uint8_t* target = resized.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) target[x] = source[columns[static_cast<size_t>(x)]];
  }
  AdoptMask(width, height, std::move(resized));
  return 1;
}

void CSelection::WidenBox(int left, int top, int right, int bottom) {
  xMin_ = std::min(xMin_, left);
  yMin_ = std::min(yMin_, top);
  xMax_ = std::max(xMax_, right);
  yMax_ = std::max(yMax_, bottom);
}

void CSelection::AdoptMask(int width, int height, std::vector<uint8_t> mask) {
  // Clear must come first because it zeroes the size and mask assigned below; RecomputeBox comes
  // last because it reads them.
  Clear();
  width_ = width;
  height_ = height;
  mask_ = std::move(mask);
  // Forces the length to match the dimensions, since Row and MaskRow compute offsets from them.
  // Missing bytes become unselected and surplus ones are dropped.
  mask_.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  RecomputeBox();
}

void CPolygon::Reset() {
  points_.clear();
  region_ = CWindingRegion();
  xMin_ = yMin_ = kEmptySelectionBox;
  xMax_ = yMax_ = 0;
}

int CPolygon::AddPoint(int x, int y) {
  try {
    points_.push_back({x, y});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The box is widened only after the point is stored, so a failed append changes neither.
  xMin_ = std::min(xMin_, x);
  xMax_ = std::max(xMax_, x);
  yMin_ = std::min(yMin_, y);
  yMax_ = std::max(yMax_, y);
  return 1;
}

// PtInRegion answers from region_, so call this after the last point has been added.
void CPolygon::CreateRegion() { region_.Build(points_); }

int CPolygon::PtInRegion(int x, int y) const { return region_.Contains(x, y) ? 1 : 0; }

void CPolygon::AddToSelection(CSelection& selection) const {
  const int xMin = std::max(xMin_, 0);
  const int yMin = std::max(yMin_, 0);
  const int xMax = std::min(xMax_, selection.GetWidth() - 1);
  const int yMax = std::min(yMax_, selection.GetHeight() - 1);
  for (int y = yMin; y <= yMax; ++y) {
    int x = xMin;
    while (x <= xMax && selection.IsUnselected(x, y)) ++x;
    while (x <= xMax) {
      while (x <= xMax && !selection.IsUnselected(x, y)) ++x;
      if (x > xMax) break;
      // One test decides the whole run, relying on the drawn outline to separate inside from
      // outside. With outline pixels at columns 2 and 6, column 3 is tested and 3..5 are filled;
      // pixels left of column 2 are skipped untested.
      const bool inside = PtInRegion(x, y) != 0;
      while (x <= xMax && selection.IsUnselected(x, y)) {
        if (inside) selection.AddPoint(x, y);
        ++x;
      }
    }
  }
  // The check leaves the box alone when the polygon lies wholly outside the mask, where the
  // clipped limits cross.
  if (xMin <= xMax && yMin <= yMax) selection.WidenBox(xMin, yMin, xMax, yMax);
}
