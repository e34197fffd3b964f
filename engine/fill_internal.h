// Shared pieces of the fill engine's routines (axis gradients in fill_engine.cpp, distance and angle
// gradients in fill_gradients.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/fill_engine.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "platform/row_bands.h"

namespace fillengine {

// Gradient colour of one channel: a + k x (b - a) / n, 0 below 0, 255 above 255, truncated otherwise.
inline uint8_t GradientByte(int a, int b, double k, double n) {
  const double c = a + k * (b - a) / n;
  if (c < 0.0) return 0;
  if (c > 255.0) return 255;
  return static_cast<uint8_t>(c);
}

inline void GradientColor(const uint8_t* a, const uint8_t* b, double k, double n, uint8_t* out) {
  for (int i = 0; i < 3; ++i) out[i] = GradientByte(a[i], b[i], k, n);
}

// A single-precision channel value clamped to 0..255 and truncated.
inline uint8_t ClampFloatByte(float c) {
  if (!(c >= 0.0f)) return 0;
  if (c > 255.0f) return 255;
  return static_cast<uint8_t>(c);
}

struct Span {
  int begin, end;  // [begin, end)
  bool Empty() const { return end <= begin; }
};

// Columns [left, right) and rows [top, bottom) cut to the picture.
struct Clip {
  Span columns, rows;
  Clip(const CPicture& picture, int left, int top, int right, int bottom)
      : columns{std::max(left, 0), std::min(right, static_cast<int>(picture.GetWidth()))},
        rows{std::max(top, 0), std::min(bottom, static_cast<int>(picture.GetHeight()))} {}
  bool Empty() const { return columns.Empty() || rows.Empty(); }
};

// Runs `paintRow(y)` for every row of the span; rows that depend on no others are shared among threads.
template <class PaintRow>
void PaintRows(const Span& rows, const Span& columns, PaintRow&& paintRow) {
  platform::RunRowBands(rows.end - rows.begin, 16, static_cast<size_t>(std::max(columns.end - columns.begin, 0)),
                        [&](int first, int end) {
                          for (int y = rows.begin + first; y < rows.begin + end; ++y) paintRow(y);
                        });
}

// Writes pixels of one picture row, honouring the mask in use.
class RowPainter {
 public:
  RowPainter(const FillState& state, int y)
      : row_(state.target->GetRow(y)),
        mask_(state.mask ? state.mask->MaskRow(y) : std::span<const uint8_t>()),
        masked_(state.mask != nullptr) {}
  bool Selected(int x) const {
    return !masked_ || (static_cast<size_t>(x) < mask_.size() && mask_[static_cast<size_t>(x)] != 0);
  }
  void Put(int x, const uint8_t* colour) {
    if (Selected(x)) std::memcpy(row_ + 3 * static_cast<size_t>(x), colour, 3);
  }
  uint8_t* Row() const { return row_; }
  bool Masked() const { return masked_; }

 private:
  uint8_t* row_;
  std::span<const uint8_t> mask_;
  bool masked_;
};

// Writes one pixel when it lies inside the picture (and is selected in the mask in use).
inline void PutPixelChecked(const FillState& state, int x, int y, const uint8_t* colour) {
  if (x < 0 || y < 0 || x >= state.target->GetWidth() || y >= state.target->GetHeight()) return;
  if (state.mask != nullptr && state.mask->IsUnselected(x, y)) return;
  std::memcpy(state.target->GetRow(y) + 3 * static_cast<size_t>(x), colour, 3);
}

// Keeps the rectangle, both colours and the mask of the state and puts them back when it goes, so that a
// routine may change them while it composes others.
class StateScope {
 public:
  explicit StateScope(FillState& state) : state_(state), saved_(state) {}
  ~StateScope() {
    state_.left = saved_.left;
    state_.top = saved_.top;
    state_.right = saved_.right;
    state_.bottom = saved_.bottom;
    std::memcpy(state_.colorA, saved_.colorA, 3);
    std::memcpy(state_.colorB, saved_.colorB, 3);
    state_.mask = saved_.mask;
  }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  FillState& state_;
  const FillState saved_;
};

inline void SwapColors(FillState& state) {
  for (int i = 0; i < 3; ++i) std::swap(state.colorA[i], state.colorB[i]);
}

// Distance and angle gradients.
void FillCircular(FillState& state);
void FillCustomCircular(FillState& state);
void FillFreeAngle(FillState& state, bool cylinder);
void FillRadial(FillState& state);
void FillSpiral(FillState& state);

}  // namespace fillengine
