// What the composition tools window computes, without a window: the sizes its fields show while the
// user types a new sprite size, and which of its controls apply to the active document.
#pragma once

class COrvexKyPictureDoc;

// The four size fields: pixel width and height, width and height in percent of the sprite's size.
struct CompositionSizeFields {
  int width = 0;
  int height = 0;
  int percentWidth = 100;
  int percentHeight = 100;
  bool operator==(const CompositionSizeFields&) const = default;
};

// Sizes kept in step for a sprite of W x H pixels. A sprite size below 1 counts as 1, so no field
// divides by zero; results are exact (no rounding of the percentages on the way).
class CCompositionSizeCalc {
 public:
  // The fields for the sprite as it is: its size and 100 %.
  CompositionSizeFields Reset(int spriteWidth, int spriteHeight);
  // A pixel field changed (the width when widthChanged); with keepAspect the other side follows.
  CompositionSizeFields PixelsEdited(bool widthChanged, int width, int height, bool keepAspect) const;
  // A percent field changed; with keepAspect both percentages take the changed one.
  CompositionSizeFields PercentEdited(bool widthChanged, int percentWidth, int percentHeight, bool keepAspect) const;
  int SpriteWidth() const { return width_; }
  int SpriteHeight() const { return height_; }

 private:
  int width_ = 1;
  int height_ = 1;
};

// Which controls of the window apply now.
struct CompositionToolsEnables {
  bool tools = false;      // the tool buttons and their label: a document is active
  bool leafSprite = false;  // size, angle, flips, turns and Fit: a current sprite that is not a group
  bool alignment = false;   // the nine alignment buttons and "Relative to screen": a current sprite
  bool group = false, ungroup = false, explode = false, flatten = false;
  bool front = false, forward = false, backward = false, back = false;
  bool operator==(const CompositionToolsEnables&) const = default;
};
CompositionToolsEnables ComputeCompositionToolsEnables(const COrvexKyPictureDoc* document);
