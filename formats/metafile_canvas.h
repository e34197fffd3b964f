// The small rasteriser that metafile playback draws with: filled polygons under either fill rule, solid or
// hatched, lines one pixel wide or wide with round ends, and scaled bitmaps, all onto a picture. Coordinates
// are picture pixels as doubles; a pixel is covered when its centre lies inside a shape. Drawing keeps to a
// clipping area when one is set, and ends early once its playback is stopped: it asks every few rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/brush_runs.h"
#include "formats/pixel_region.h"
#include "formats/playback_stop.h"
#include "formats/polygon_spans.h"
#include "formats/raster_operation.h"
#include "picture/picture.h"

// The whole part of a count computed from coordinates, kept within [low, high]; a value beyond int or NaN
// (from hostile coordinates) gives the nearer limit or low.
inline int ClampedCount(double value, int low, int high) {
  return value >= high ? high : value > low ? static_cast<int>(value) : low;
}

// Coverage placed on the picture (a glyph's): `rows` rows of `width` bytes, `pitch` bytes apart, with its
// top-left pixel at (left, top).
struct GlyphCoverage {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int pitch = 0;
  const uint8_t* bits = nullptr;
};

class CMetafileCanvas {
 public:
  explicit CMetafileCanvas(CPicture* picture) : picture_(picture) {}

  // Fills the area the polygons enclose together: under the non-zero winding rule, or the even-odd rule.
  void FillPolygons(const std::vector<CanvasPolygon>& polygons, bool winding, const CanvasFill& fill);
  // Draws a line through the points, closed back to the first when asked: one pixel wide up to a width of
  // 1.5, else that wide with round joins and ends. One-pixel lines follow the dash style (1 dashes, 2 dots,
  // 3 dash-dot, 4 dash-dot-dot; anything else solid).
  void StrokePolyline(const CanvasPolygon& points, bool closed, double width, const uint8_t* colour, int style = 0);
  // Draws the source rectangle of a picture stretched into the destination rectangle (corners in any
  // order), nearest pixel, combined with the brush and what is there by the raster operation.
  void DrawPicture(const CPicture& source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                   CanvasPoint corner1, CanvasPoint corner2, uint8_t rop = kRopSourceCopy,
                   const CanvasFill* brush = nullptr);
  // Combines the brush with the rectangle's pixels by a raster operation that takes no source.
  void PaintRectangle(CanvasPoint corner1, CanvasPoint corner2, uint8_t rop, const CanvasFill& brush);
  void SetPixel(CanvasPoint point, const uint8_t* colour);
  // Lays the colour over the picture by the coverage, blending partly covered pixels.
  void BlendCoverage(const GlyphCoverage& coverage, const uint8_t* colour);
  // The smallest rectangle holding the pixels of the box that drawing reaches: within the picture and the
  // clipping area; empty when there are none.
  PixelRect DrawableBounds(const PixelRect& box) const;
  // Drawing leaves alone every pixel outside the region; null draws everywhere. The region stays the caller's.
  void SetClip(const CPixelRegion* region) { clip_ = region; }
  // The playback whose stop drawing asks; null: drawing always goes on. The stop stays the caller's.
  void SetStop(CPlaybackStop* stop) { stop_ = stop; }
  // Whether drawing goes on at step n of a loop (a row, a segment): the stop is asked every few steps and
  // answered from what it last said between them.
  bool GoesOn(int step) const {
    return stop_ == nullptr || (step % kStepsBetweenStopChecks != 0 ? !stop_->Stopped() : stop_->Continue());
  }

 private:
  static constexpr int kStepsBetweenStopChecks = 16;

  bool Visible(int x, int y) const { return clip_ == nullptr || clip_->Contains(x, y); }
  // Calls draw(left, right) for each run of the columns in the spans of row y (left to right, apart or
  // touching) that the clipping area leaves to drawing: the two lists of spans are walked together once.
  template <class Draw>
  void ForEachDrawableRun(int y, std::span<const PixelSpan> spans, Draw draw) const {
    if (clip_ == nullptr) {
      for (const PixelSpan& span : spans)
        if (span.left < span.right) draw(span.left, span.right);
      return;
    }
    const std::span<const PixelSpan> open = clip_->RowSpans(y);
    size_t first = 0;
    for (const PixelSpan& span : spans) {
      while (first < open.size() && open[first].right <= span.left) ++first;
      for (size_t k = first; k < open.size() && open[k].left < span.right; ++k) {
        const int begin = std::max(span.left, open[k].left), end = std::min(span.right, open[k].right);
        if (begin < end) draw(begin, end);
      }
    }
  }
  template <class Draw>
  void ForEachDrawableRun(int y, int left, int right, Draw draw) const {
    const PixelSpan span{left, right};
    ForEachDrawableRun(y, {&span, 1}, draw);
  }
  // The pixels whose centres lie inside the rectangle, within the picture.
  PixelRect Cover(double left, double top, double right, double bottom) const;
  void ThinLine(CanvasPoint a, CanvasPoint b, const uint8_t* colour);
  // Whether the next pixel of a one-pixel line is drawn under the dash style; moves along the pattern.
  bool InkAtDash();
  void Disc(CanvasPoint centre, double radius, const uint8_t* colour);

  CPicture* picture_;
  const CPixelRegion* clip_ = nullptr;
  CPlaybackStop* stop_ = nullptr;
  // Pixel runs of the dash style, drawn and left in turn; empty for a solid line.
  std::vector<int> dashes_;
  int dashPosition_ = 0;
};
