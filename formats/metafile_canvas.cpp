/*
 * Draws shapes, lines, bitmaps and glyph coverage straight into the rows of a picture. Areas are
 * cut into horizontal runs, each run is reduced to what the clipping region leaves open, and the
 * rest is painted, combined or blended; thin lines and single pixels test the clip pixel by pixel
 * instead. Wide strokes are built from filled quadrilaterals and discs. Long loops ask GoesOn at
 * each step, so a stopped playback leaves a drawing partly done. The dash pattern and its position
 * are members that StrokePolyline sets before it draws thin lines.
 */
#include "formats/metafile_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>

#include "picture/picture.h"

// The polygons are scanned together, so overlaps and holes are settled by the fill rule before
// anything is painted; the last callback ends the scan when playback stops.
void CMetafileCanvas::FillPolygons(const std::vector<CanvasPolygon>& polygons, bool winding, const CanvasFill& fill) {
  ForEachPolygonRow(
      polygons, winding, picture_->GetWidth(), picture_->GetHeight(),
      [&](int y, std::span<const PixelSpan> spans) {
        uint8_t* row = picture_->GetRow(y);
        ForEachDrawableRun(y, spans, [&](int begin, int end) { PaintBrushRun(fill, y, begin, end, row); });
      },
      [this](int y) { return GoesOn(y); });
}

void CMetafileCanvas::SetPixel(CanvasPoint point, const uint8_t* colour) {
  // Flooring before the cast matters: -0.5 becomes -1 and is rejected, where a plain cast would
  // pull it to column 0. The bounds are tested as doubles for the same reason.
  const double x = std::floor(TameCoordinate(point[0])), y = std::floor(TameCoordinate(point[1]));
  if (x < 0 || y < 0 || x >= picture_->GetWidth() || y >= picture_->GetHeight()) return;
  if (!Visible(static_cast<int>(x), static_cast<int>(y))) return;
  std::memcpy(picture_->GetRow(static_cast<int>(y)) + 3 * static_cast<int>(x), colour, 3);
}

void CMetafileCanvas::ThinLine(CanvasPoint a, CanvasPoint b, const uint8_t* colour) {
  a = {TameCoordinate(a[0]), TameCoordinate(a[1])};
  b = {TameCoordinate(b[0]), TameCoordinate(b[1])};
  // One pixel for each column (or row, for steep lines) the line passes, taken at that column's centre;
  // only columns inside the picture are walked.
  const bool steep = std::fabs(b[1] - a[1]) > std::fabs(b[0] - a[0]);
  const int major = steep ? 1 : 0, minor = 1 - major;
  // Ordering the ends lets the walk run upwards and be cut to the picture with one maximum and one
  // minimum.
  if (a[major] > b[major]) std::swap(a, b);
  const double limit = steep ? picture_->GetHeight() : picture_->GetWidth();
  const double first = std::max(std::floor(a[major]), 0.0), last = std::min(std::floor(b[major]), limit - 1);
  // A line of no length along its major axis gets slope 0 and yields the single pixel it lies in.
  const double slope = b[major] > a[major] ? (b[minor] - a[minor]) / (b[major] - a[major]) : 0.0;
  // The slope is at most 1, so the other coordinate stays within the tamed range.
  const double minorLimit = steep ? picture_->GetWidth() : picture_->GetHeight();
  for (double m = first; m <= last; m += 1) {
    // Clamping keeps the sample on the line: from 2.7 to 5.3 the columns 2 to 5 are sampled at
    // 2.7, 3.5, 4.5 and 5.3, so the end pixels are not extrapolated past the end points.
    const double centre = std::clamp(m + 0.5, a[major], b[major]);
    const double across = std::floor(a[minor] + (centre - a[major]) * slope);
    // The dash is asked first because asking advances the pattern; pixels off the sides or hidden
    // by the clip thus still use up their place in it.
    if ((!dashes_.empty() && !InkAtDash()) || across < 0 || across >= minorLimit) continue;
    const int x = static_cast<int>(steep ? across : m), y = static_cast<int>(steep ? m : across);
    if (Visible(x, y)) std::memcpy(picture_->GetRow(y) + 3 * x, colour, 3);
  }
}

bool CMetafileCanvas::InkAtDash() {
  if (dashes_.empty()) return true;
  int period = 0;
  for (int run : dashes_) period += run;
  // The remainder is below the sum of the runs, so the walk below ends inside the list. With runs
  // 9, 6, 3, 6, position 17 leaves 2 in run 2, which is drawn; position 20 leaves 2 in run 3, a
  // gap.
  int at = dashPosition_++ % period;
  size_t run = 0;
  while (at >= dashes_[run]) at -= dashes_[run++];
  return run % 2 == 0;
}

void CMetafileCanvas::Disc(CanvasPoint centre, double radius, const uint8_t* colour) {
  // About four sides for each pixel of radius, within limits: radius 1 gives 8, radius 5 gives 20
  // and radius 20 gives 64.
  const int sides = ClampedCount(radius * 4, 8, 64);
  CanvasPolygon disc;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    disc.push_back({centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle)});
  }
  CanvasFill fill;
  std::memcpy(fill.colour, colour, 3);
  FillPolygons({disc}, true, fill);
}

void CMetafileCanvas::StrokePolyline(const CanvasPolygon& points, bool closed, double width, const uint8_t* colour,
                                     int style) {
  // Also keeps the subtraction below from wrapping round on an empty list.
  if (points.empty()) return;
  const size_t segments = closed ? points.size() : points.size() - 1;
  if (width <= 1.5) {
    static const std::vector<int> kDashes[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    // The table is indexed by the style; its entry 0 is empty, which means solid, and styles
    // outside 1 to 4 fall back to it.
    dashes_ = style >= 1 && style <= 4 ? kDashes[style] : kDashes[0];
    // The pattern starts afresh for each polyline and then runs on across its corners, since the
    // segments share this position.
    dashPosition_ = 0;
    // One open point has no segment, so it is drawn as a dot here.
    if (points.size() == 1) SetPixel(points[0], colour);
    for (size_t i = 0; i < segments && GoesOn(static_cast<int>(i)); ++i)
      ThinLine(points[i], points[(i + 1) % points.size()], colour);
    return;
  }
  const double half = width / 2;
  CanvasFill fill;
  std::memcpy(fill.colour, colour, 3);
  for (size_t i = 0; i < segments && GoesOn(static_cast<int>(i)); ++i) {
    const CanvasPoint a = points[i], b = points[(i + 1) % points.size()];
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length = std::hypot(dx, dy);
    // A segment without length has no direction to take a normal from; the discs below still mark
    // its points.
    if (length > 0) {
      // The normal scaled to half the width: from (0, 0) to (10, 0) with width 4 the corners lie 2
      // above and 2 below the line.
      const double nx = -dy / length * half, ny = dx / length * half;
      FillPolygons({{{a[0] + nx, a[1] + ny}, {b[0] + nx, b[1] + ny}, {b[0] - nx, b[1] - ny}, {a[0] - nx, a[1] - ny}}},
                   true, fill);
    }
  }
  // A disc at each point rounds the ends and fills the wedge left open between two segments at a
  // corner.
  for (size_t i = 0; i < points.size() && GoesOn(static_cast<int>(i)); ++i) Disc(points[i], half, colour);
}

// Pixel x counts when left <= x + 0.5 < right. From 1.5 to 3.5 that gives columns 1 and 2, so
// rectangles sharing an edge neither overlap nor leave a gap. A rectangle off the picture can come
// back with its edges crossed, which callers must treat as empty.
PixelRect CMetafileCanvas::Cover(double left, double top, double right, double bottom) const {
  return {std::max(0, static_cast<int>(std::ceil(TameCoordinate(left) - 0.5))),
          std::max(0, static_cast<int>(std::ceil(TameCoordinate(top) - 0.5))),
          std::min(static_cast<int>(picture_->GetWidth()), static_cast<int>(std::ceil(TameCoordinate(right) - 0.5))),
          std::min(static_cast<int>(picture_->GetHeight()), static_cast<int>(std::ceil(TameCoordinate(bottom) - 0.5)))};
}

void CMetafileCanvas::DrawPicture(const CPicture& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                  CanvasPoint corner1, CanvasPoint corner2, uint8_t rop, const CanvasFill* brush) {
  if (sourceWidth == 0 || sourceHeight == 0) return;
  // A negative source extent mirrors the picture.
  const double left = TameCoordinate(std::min(corner1[0], corner2[0]));
  const double right = TameCoordinate(std::max(corner1[0], corner2[0]));
  const double top = TameCoordinate(std::min(corner1[1], corner2[1]));
  const double bottom = TameCoordinate(std::max(corner1[1], corner2[1]));
  // Swapped corners and a negative extent each mirror, so the two together cancel out.
  const bool mirrorX = (corner2[0] < corner1[0]) != (sourceWidth < 0);
  const bool mirrorY = (corner2[1] < corner1[1]) != (sourceHeight < 0);
  const double spanX = right - left, spanY = bottom - top;
  if (spanX <= 0 || spanY <= 0) return;
  const PixelRect cover = Cover(left, top, right, bottom);
  // Crossed edges would make the buffer size computed below wrap to a huge number.
  if (cover.left >= cover.right) return;
  const int w = std::abs(sourceWidth), h = std::abs(sourceHeight);
  // With a negative extent the rectangle reaches back from its start: x 10 and width -4 cover
  // columns 6 to 9.
  const int firstX = std::min(sourceX, sourceX + sourceWidth), firstY = std::min(sourceY, sourceY + sourceHeight);
  // The runs of picture columns that show one source column (-1: beyond the source), worked out once for all
  // rows, and the stretch of columns that show the source (the source columns only grow or only shrink
  // along the row).
  struct ColumnRun {
    int left, right, source;
  };
  std::vector<ColumnRun> runs;
  // Starts out crossed, so the first visible column sets both ends, and a picture with no visible
  // column gives an empty stretch.
  PixelSpan shown{cover.right, cover.left};
  for (int x = cover.left; x < cover.right; ++x) {
    double u = (x + 0.5 - left) / spanX;
    if (mirrorX) u = 1 - u;
    // The clamp is needed when a pixel centre falls exactly on the left edge of a mirrored
    // picture: u is then 1 and would select column w, one too far.
    int sx = firstX + std::clamp(static_cast<int>(u * w), 0, w - 1);
    if (sx < 0 || sx >= source.GetWidth()) sx = -1;
    if (!runs.empty() && runs.back().source == sx)
      runs.back().right = x + 1;
    else
      runs.push_back({x, x + 1, sx});
    if (sx >= 0) shown = {std::min(shown.left, x), x + 1};
  }
  // Other operations than a copy combine whole stretches with the source row laid out along the covered
  // columns, laid out again only when the source row changes.
  const bool copies = rop == kRopSourceCopy;
  // Built once for all rows, and only when needed; a missing brush is replaced by a default one.
  const std::optional<CRasterOperation> operation =
      copies ? std::nullopt : std::optional<CRasterOperation>(std::in_place, rop, brush ? *brush : CanvasFill(), true);
  std::vector<uint8_t> laidOut(copies ? 0 : 3 * static_cast<size_t>(cover.right - cover.left));
  int laidOutRow = -1;
  for (int y = cover.top; y < cover.bottom && GoesOn(y - cover.top); ++y) {
    double v = (y + 0.5 - top) / spanY;
    if (mirrorY) v = 1 - v;
    const int sy = firstY + std::clamp(static_cast<int>(v * h), 0, h - 1);
    // Rows beyond the source leave the picture as it was, just like columns beyond it.
    if (sy < 0 || sy >= source.GetHeight()) continue;
    const uint8_t* in = source.GetRow(sy);
    uint8_t* out = picture_->GetRow(y);
    if (!copies && sy != laidOutRow) {
      // Columns without a source are not filled in; the stretch in shown keeps them from being
      // read.
      for (const ColumnRun& run : runs)
        for (int x = run.left; run.source >= 0 && x < run.right; ++x)
          std::memcpy(laidOut.data() + 3 * (x - cover.left), in + 3 * run.source, 3);
      laidOutRow = sy;
    }
    ForEachDrawableRun(y, cover.left, cover.right, [&](int begin, int end) {
      if (!copies) {
        const int from = std::max(begin, shown.left), to = std::min(end, shown.right);
        if (from < to) operation->Combine(y, from, to, laidOut.data() + 3 * (from - cover.left), out);
        return;
      }
      // Finds the first run that ends after begin: with runs 0 to 4 and 4 to 8, begin 4 selects
      // the second.
      auto run =
          std::upper_bound(runs.begin(), runs.end(), begin, [](int x, const ColumnRun& r) { return x < r.right; });
      for (; run != runs.end() && run->left < end; ++run) {
        if (run->source < 0) continue;
        const int from = std::max(begin, run->left), to = std::min(end, run->right);
        FillColour(out + 3 * from, to - from, in + 3 * run->source);
      }
    });
  }
}

// Corners may come in either order. An empty or crossed cover paints nothing, as the run walk
// drops spans without width.
void CMetafileCanvas::PaintRectangle(CanvasPoint corner1, CanvasPoint corner2, uint8_t rop, const CanvasFill& brush) {
  const PixelRect cover = Cover(std::min(corner1[0], corner2[0]), std::min(corner1[1], corner2[1]),
                                std::max(corner1[0], corner2[0]), std::max(corner1[1], corner2[1]));
  const CRasterOperation operation(rop, brush, false);
  for (int y = cover.top; y < cover.bottom && GoesOn(y - cover.top); ++y) {
    uint8_t* row = picture_->GetRow(y);
    ForEachDrawableRun(y, cover.left, cover.right, [&](int begin, int end) { operation.Combine(y, begin, end, row); });
  }
}

PixelRect CMetafileCanvas::DrawableBounds(const PixelRect& box) const {
  // Cut to the picture first, so the clipping region is asked only about a box that is not empty
  // and lies on the picture.
  const PixelRect onPicture = Intersection(box, {0, 0, int{picture_->GetWidth()}, int{picture_->GetHeight()}});
  if (clip_ == nullptr || onPicture.Empty()) return onPicture;
  return clip_->BoundsWithin(onPicture);
}

void CMetafileCanvas::BlendCoverage(const GlyphCoverage& coverage, const uint8_t* colour) {
  const int x0 = std::max(coverage.left, 0), x1 = std::min(coverage.left + coverage.width, int{picture_->GetWidth()});
  const int y0 = std::max(coverage.top, 0), y1 = std::min(coverage.top + coverage.rows, int{picture_->GetHeight()});
  // Copying the bytes allows a read at any alignment, which the coverage rows do not promise.
  const auto word = [](const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  };
  for (int y = y0; y < y1 && GoesOn(y - y0); ++y) {
    // The pointer is shifted by the left edge so that it is indexed by picture column: with left
    // 10, in[12] is the third byte of the row. The product is widened first, so it cannot overflow
    // int.
    const uint8_t* in = coverage.bits + static_cast<ptrdiff_t>(y - coverage.top) * coverage.pitch - coverage.left;
    uint8_t* out = picture_->GetRow(y);
    ForEachDrawableRun(y, x0, x1, [&](int begin, int end) {
      for (int x = begin; x < end;) {
        // Clear coverage is passed over and full coverage takes the colour itself (what the blend below gives
        // there), eight pixels at a time.
        int run = x;
        while (run + 8 <= end && word(in + run) == 0) run += 8;
        // Full coverage is looked for only if no clear stretch was found; if neither was, the fill
        // has length 0 and the pixel is handled singly below.
        if (run == x) {
          while (run + 8 <= end && word(in + run) == ~uint64_t{0}) run += 8;
          FillColour(out + 3 * x, run - x, colour);
        }
        if (run > x) {
          x = run;
          continue;
        }
        // Reached when the next eight bytes are mixed or fewer than eight remain. One pixel is
        // done, then the search for long stretches resumes.
        const int a = in[x];
        uint8_t* pixel = out + 3 * x++;
        if (a == 0) continue;
        // A weighted mean, with 127 added to round to nearest: colour 200 over 100 at coverage 128
        // gives 38427 / 255, stored as 150. Coverage 255 gives exactly the colour.
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>((colour[c] * a + pixel[c] * (255 - a) + 127) / 255);
      }
    });
  }
}
