// The small rasteriser that metafile playback draws with: filled polygons under either fill rule, solid or
// hatched, lines one pixel wide or wide with round ends, and scaled bitmaps, all onto a picture. Coordinates
// are picture pixels as doubles; a pixel is covered when its centre lies inside a shape. Drawing keeps to a
// clipping area when one is set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/pixel_region.h"
#include "formats/polygon_spans.h"
#include "picture/picture.h"

// The whole part of a count computed from coordinates, kept within [low, high]; a value beyond int or NaN
// (from hostile coordinates) gives the nearer limit or low.
inline int ClampedCount(double value, int low, int high) {
  return value >= high ? high : value > low ? static_cast<int>(value) : low;
}

// How an area is painted: a colour (blue, green, red), one of the six hatch patterns (0 horizontal,
// 1 vertical, 2 falling diagonal, 3 rising diagonal, 4 cross, 5 diagonal cross) drawn in the colour over the
// background colour or, when `opaque` is off, over what is there, or a pattern picture repeated from the
// picture's top-left corner.
struct CanvasFill {
  uint8_t colour[3] = {0, 0, 0};
  int hatch = -1;
  bool opaque = false;
  uint8_t background[3] = {255, 255, 255};
  const CPicture* pattern = nullptr;  // stays the caller's
};

// Raster operations: the index byte of a ternary operation, which gives for each bit of the pattern (P),
// the source (S) and the destination (D) the result bit (bit P * 4 + S * 2 + D of the index).
inline constexpr uint8_t kRopSourceCopy = 0xCC, kRopPatternCopy = 0xF0;
inline uint8_t ApplyRop3(uint8_t rop, uint8_t pattern, uint8_t source, uint8_t destination) {
  uint8_t result = 0;
  for (int index = 0; index < 8; ++index) {
    if (!((rop >> index) & 1)) continue;
    result |= static_cast<uint8_t>((index & 4 ? pattern : ~pattern) & (index & 2 ? source : ~source) &
                                   (index & 1 ? destination : ~destination));
  }
  return result;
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
  // Drawing leaves alone every pixel outside the region; null draws everywhere. The region stays the caller's.
  void SetClip(const CPixelRegion* region) { clip_ = region; }

 private:
  bool Visible(int x, int y) const { return clip_ == nullptr || clip_->Contains(x, y); }
  // Calls draw(left, right) for each run of the columns [left, right) of row y that the clipping area leaves
  // to drawing.
  template <class Draw>
  void ForEachDrawableRun(int y, int left, int right, Draw draw) const {
    if (clip_ == nullptr) {
      if (left < right) draw(left, right);
      return;
    }
    for (const PixelSpan& span : clip_->RowSpans(y)) {
      const int begin = std::max(left, span.left), end = std::min(right, span.right);
      if (begin < end) draw(begin, end);
    }
  }
  // The pixels whose centres lie inside the rectangle, within the picture.
  PixelRect Cover(double left, double top, double right, double bottom) const;
  void ThinLine(CanvasPoint a, CanvasPoint b, const uint8_t* colour);
  // Whether the next pixel of a one-pixel line is drawn under the dash style; moves along the pattern.
  bool InkAtDash();
  void Disc(CanvasPoint centre, double radius, const uint8_t* colour);

  CPicture* picture_;
  const CPixelRegion* clip_ = nullptr;
  // Pixel runs of the dash style, drawn and left in turn; empty for a solid line.
  std::vector<int> dashes_;
  int dashPosition_ = 0;
};
