#include "formats/raster_operation.h"

#include <algorithm>
#include <cstring>

namespace {

// Brush rows are laid out over at least this many pixels, so that a run combines in long stretches of words.
constexpr int kShortestPeriod = 64;
// A hatch repeats every 8 pixels across and down.
constexpr int kHatchCell = 8;

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void StoreWord(uint8_t* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// Each bit from `whenSet` where `bits` has it set, else from `whenClear`.
uint64_t Choose(uint64_t bits, uint64_t whenSet, uint64_t whenClear) { return (bits & whenSet) | (~bits & whenClear); }
uint8_t ChooseByte(uint8_t bits, uint8_t whenSet, uint8_t whenClear) {
  return static_cast<uint8_t>((bits & whenSet) | (~bits & whenClear));
}

// Destination bytes combined without a source: each bit of the mask chosen by the destination's bit.
void CombineBytes(const uint8_t* destinationSet, const uint8_t* destinationClear, uint8_t* out, size_t bytes) {
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8)
    StoreWord(out + i, Choose(LoadWord(out + i), LoadWord(destinationSet + i), LoadWord(destinationClear + i)));
  for (; i < bytes; ++i) out[i] = ChooseByte(out[i], destinationSet[i], destinationClear[i]);
}

// The same with a source: the source's bit picks a pair of masks, the destination's bit one of the pair.
void CombineBytes(const uint8_t* const masks[4], const uint8_t* source, uint8_t* out, size_t bytes) {
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    const uint64_t destination = LoadWord(out + i);
    const uint64_t sourceSet = Choose(destination, LoadWord(masks[0] + i), LoadWord(masks[1] + i));
    const uint64_t sourceClear = Choose(destination, LoadWord(masks[2] + i), LoadWord(masks[3] + i));
    StoreWord(out + i, Choose(LoadWord(source + i), sourceSet, sourceClear));
  }
  for (; i < bytes; ++i) {
    const uint8_t sourceSet = ChooseByte(out[i], masks[0][i], masks[1][i]);
    const uint8_t sourceClear = ChooseByte(out[i], masks[2][i], masks[3][i]);
    out[i] = ChooseByte(source[i], sourceSet, sourceClear);
  }
}

}  // namespace

CRasterOperation::CRasterOperation(uint8_t rop, const CanvasFill& brush, bool withSource) : brush_(brush) {
  const bool gaps = brush.pattern == nullptr && brush.hatch >= 0 && !brush.opaque;
  paints_ = !withSource && rop == kRopPatternCopy && !gaps;
  if (paints_) return;
  // An operation whose result does not depend on the pattern's bits takes any colour for it: black's one pixel.
  const bool usesPattern = (rop >> 4) != (rop & 15);
  if (usesPattern && brush.pattern != nullptr) {
    columns_ = brush.pattern->GetWidth(), rows_ = brush.pattern->GetHeight();
  } else if (usesPattern && brush.hatch >= 0) {
    columns_ = rows_ = kHatchCell;
  }
  period_ = columns_ * ((kShortestPeriod + columns_ - 1) / columns_);
  maskCount_ = withSource ? 4 : 2;
  const size_t maskBytes = 3 * static_cast<size_t>(period_);
  rowBytes_ = maskBytes * maskCount_;
  masks_.resize(rowBytes_ * rows_);
  // Mask k is the result for source bits set in the first two (with a source) and destination bits set in
  // every other one: the operation's bit for that source and destination, the pattern's bit choosing which.
  uint8_t whenPatternSet[4], whenPatternClear[4];
  for (int k = 0; k < maskCount_; ++k) {
    const int source = withSource && k < 2 ? 2 : 0, destination = k % 2 == 0 ? 1 : 0;
    whenPatternSet[k] = (rop >> (4 + source + destination)) & 1 ? 0xFF : 0;
    whenPatternClear[k] = (rop >> (source + destination)) & 1 ? 0xFF : 0;
  }
  static constexpr uint8_t kBlack[3] = {0, 0, 0};
  for (int y = 0; y < rows_; ++y) {
    uint8_t* masks = masks_.data() + rowBytes_ * y;
    for (int x = 0; x < columns_; ++x) {
      const uint8_t* colour = usesPattern ? BrushColour(brush, x, y) : nullptr;
      if (colour == nullptr) colour = kBlack;
      for (int k = 0; k < maskCount_; ++k)
        for (int c = 0; c < 3; ++c)
          masks[maskBytes * k + 3 * x + c] = ChooseByte(colour[c], whenPatternSet[k], whenPatternClear[k]);
    }
    // The brush's width repeated along the period.
    for (int k = 0; k < maskCount_; ++k)
      for (size_t at = 3 * static_cast<size_t>(columns_); at < maskBytes; ++at)
        masks[maskBytes * k + at] = masks[maskBytes * k + at - 3 * columns_];
  }
}

void CRasterOperation::Combine(int y, int begin, int end, uint8_t* row) const {
  if (begin >= end) return;
  if (paints_) return PaintBrushRun(brush_, y, begin, end, row);
  const uint8_t* masks = Masks(y);
  const size_t maskBytes = 3 * static_cast<size_t>(period_);
  for (int x = begin; x < end;) {
    const int at = x % columns_, count = std::min(period_ - at, end - x);
    CombineBytes(masks + 3 * at, masks + maskBytes + 3 * at, row + 3 * x, 3 * static_cast<size_t>(count));
    x += count;
  }
}

void CRasterOperation::Combine(int y, int begin, int end, const uint8_t* source, uint8_t* row) const {
  if (begin >= end) return;
  const uint8_t* masks = Masks(y);
  const size_t maskBytes = 3 * static_cast<size_t>(period_);
  for (int x = begin; x < end;) {
    const int at = x % columns_, count = std::min(period_ - at, end - x);
    const uint8_t* const chunk[4] = {masks + 3 * at, masks + maskBytes + 3 * at, masks + 2 * maskBytes + 3 * at,
                                     masks + 3 * maskBytes + 3 * at};
    CombineBytes(chunk, source + 3 * (x - begin), row + 3 * x, 3 * static_cast<size_t>(count));
    x += count;
  }
}
