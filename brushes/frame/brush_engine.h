// The stroke engine of a brush library: the mask, the stroke's document picture and the map of pixels a
// stroke has already brought to their effect colour, and the two walks that turn a segment into dabs.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "brushes/frame/brush_mask.h"
#include "engine/line_walker.h"

class CPicture;
struct BrushMessage;

class CBrushEngine {
 public:
  BrushMask mask;

  // Builds the soft round mask; a rebuilt mask ends the stroke state.
  void BuildMask(int size, int transparency, int fuzziness);
  // A new stroke on the document picture; spaced strokes (the distortion brushes) only forget their last
  // dab.
  void BeginStroke(CPicture* document, bool spaced);
  void EndStroke();

  // True between the begin and the end of a stroke that has a document picture.
  bool InStroke() const { return document_ != nullptr; }
  CPicture* Document() const { return document_; }
  // The stroke's done map, one byte per document pixel, allocated zeroed at the first call; null outside a
  // stroke or when it cannot be allocated.
  uint8_t* DoneMap();

 private:
  CPicture* document_ = nullptr;
  std::vector<uint8_t> done_;
};

// The library's one engine and the message of the latest point or segment.
CBrushEngine& BrushEngine();
extern BrushMessage* CurrentBrushMessage;

// Dabs at every step from (x1, y1) along the longer axis (y only when strictly longer), the other
// coordinate advanced by the slope and truncated, and finally at (x2, y2).
template <typename Stamp>
void WalkDabs(int x1, int y1, int x2, int y2, Stamp stamp) {
  WalkLine(x1, y1, x2, y2, false, [&](float x, float y) { stamp(static_cast<int>(x), static_cast<int>(y)); });
  stamp(x2, y2);
}

// Dabs along the segment at least a quarter of the mask width apart, continuing from the mask's last stamp
// point (the first end when the stroke has none).
template <typename Stamp>
void WalkSpacedDabs(BrushMask& mask, int x1, int y1, int x2, int y2, Stamp stamp) {
  if (mask.lastX == -1 && mask.lastY == -1) {
    mask.lastX = x1;
    mask.lastY = y1;
  }
  const double spacing = mask.Width() / 4;
  auto visit = [&](float x, float y) {
    const double dx = x - mask.lastX, dy = y - mask.lastY;
    if (std::sqrt(dx * dx + dy * dy) < spacing) return;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    stamp(ix, iy);
    mask.lastX = ix;
    mask.lastY = iy;
  };
  WalkLine(x1, y1, x2, y2, false, visit);
  visit(static_cast<float>(x2), static_cast<float>(y2));
}
