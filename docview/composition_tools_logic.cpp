/*
 * Works out, without a widget, the numbers in the size fields and which controls apply. Reset
 * stores the sprite's size, and both edit functions derive their results from that size and not
 * from the fields shown before, so repeated typing adds up no error. The enable flags keep no
 * state and are asked of the document afresh at each call.
 */
#include "docview/composition_tools_logic.h"

#include <algorithm>
#include <cstdint>

#include "docview/picture_document.h"
#include "picture/sprite.h"

namespace {

// trunc(value x numerator / denominator) in 64 bits, held to the int range.
int Scale(int value, int numerator, int denominator) {
  // Multiplying first keeps the precision: 33 x 50 / 100 gives 16, where dividing first would give
  // 0.
  const int64_t scaled = static_cast<int64_t>(value) * numerator / denominator;
  return static_cast<int>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

}  // namespace

CompositionSizeFields CCompositionSizeCalc::Reset(int spriteWidth, int spriteHeight) {
  width_ = std::max(1, spriteWidth);
  height_ = std::max(1, spriteHeight);
  return {width_, height_, 100, 100};
}

CompositionSizeFields CCompositionSizeCalc::PixelsEdited(bool widthChanged, int width, int height,
                                                         bool keepAspect) const {
  CompositionSizeFields fields{width, height, Scale(width, 100, width_), Scale(height, 100, height_)};
  if (keepAspect) {
    if (widthChanged) {
      // Taken from the pixel width, not the cut percentage: for a 300 x 300 sprite a width of 200
      // gives height 200, while its 66 percent would give 198.
      fields.height = Scale(width, height_, width_);
      fields.percentHeight = fields.percentWidth;
    } else {
      fields.width = Scale(height, width_, height_);
      fields.percentWidth = fields.percentHeight;
    }
  }
  return fields;
}

CompositionSizeFields CCompositionSizeCalc::PercentEdited(bool widthChanged, int percentWidth, int percentHeight,
                                                          bool keepAspect) const {
  if (keepAspect) {
    if (widthChanged) percentHeight = percentWidth;
    else percentWidth = percentHeight;
  }
  return {Scale(width_, percentWidth, 100), Scale(height_, percentHeight, 100), percentWidth, percentHeight};
}

CompositionToolsEnables ComputeCompositionToolsEnables(const COrvexKyPictureDoc* document) {
  CompositionToolsEnables enables;
  if (document == nullptr) return enables;
  enables.tools = true;
  const CSprite* sprite = document->GetCurrentSprite();
  enables.alignment = sprite != nullptr;
  enables.leafSprite = sprite != nullptr && sprite->GetChildCount() == 0;
  const CComposition* composition = document->GetComposition();
  // Outside composition mode the grouping and order flags stay false, while alignment and
  // leafSprite can already be true for a floating sprite.
  if (composition == nullptr || !document->IsCompositionMode()) return enables;
  enables.group = composition->CanGroup() != 0;
  enables.ungroup = composition->CanUngroup() != 0;
  enables.explode = composition->CanExplode() != 0;
  enables.flatten = composition->CanFlatten() != 0;
  enables.front = composition->CanBringToFront() != 0;
  enables.forward = composition->CanMoveForward() != 0;
  enables.backward = composition->CanMoveBackward() != 0;
  enables.back = composition->CanSendToBack() != 0;
  return enables;
}
