// Raster operations that combine a brush, a source and what is there, over runs of picture pixels (three bytes
// each, blue, green, red), a 64-bit word at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/brush_runs.h"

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

// A brush made ready for one raster operation over the rows of a record. Each result bit depends only on the
// pattern's, the source's and the destination's bits at its place, so for a known pattern byte the operation
// is one of four bytes, chosen by the source and destination bits: those bytes are laid out once for each row
// of the brush (a pattern picture, the 8 x 8 cell of a hatch, or one pixel of a colour), along its width
// repeated to at least 64 pixels, and rows then combine by 64-bit words. A transparent hatch's gaps take black
// as the pattern. The results are ApplyRop3's, pixel by pixel.
class CRasterOperation {
 public:
  // `withSource`: whether runs come with source pixels; without, the operation sees a source of zeros.
  CRasterOperation(uint8_t rop, const CanvasFill& brush, bool withSource);

  // Combines the brush with the pixels [begin, end) of row y, whose first pixel `row` points at.
  void Combine(int y, int begin, int end, uint8_t* row) const;
  // The same with the source pixels of the run, `source` pointing at the one for pixel `begin`.
  void Combine(int y, int begin, int end, const uint8_t* source, uint8_t* row) const;

 private:
  // The bytes chosen when the source and destination bits are: set and set, set and clear, clear and set,
  // clear and clear (the first two only with a source), for the brush row of picture row y.
  const uint8_t* Masks(int y) const { return masks_.data() + static_cast<size_t>(y % rows_) * rowBytes_; }

  CanvasFill brush_;
  bool paints_ = false;  // the operation copies a brush without gaps: painting it
  int columns_ = 1;      // the brush's width
  int rows_ = 1;         // and height
  int period_ = 1;       // pixels laid out for a brush row: a whole number of its widths
  int maskCount_ = 2;
  size_t rowBytes_ = 0;  // the masks of one brush row
  std::vector<uint8_t> masks_;
};
