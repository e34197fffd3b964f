// What every run routine of the picture filters shares: the clipped work rectangle with the source and
// destination pictures, the safe reading of parameters, progress, the colour blends and block helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "picture/picture.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/frame/run_helpers.h"

// The pictures and work rectangle of one run (right and bottom exclusive).
struct FilterWork {
  const FilterParams* params = nullptr;
  CPicture* source = nullptr;
  CPicture* destination = nullptr;
  int left = 0, top = 0, right = 0, bottom = 0;
  int width = 0, height = 0;  // of the picture

  int W() const { return right - left; }
  int H() const { return bottom - top; }
  uint8_t* Pixel(int x, int y) const { return destination->GetRow(y) + 3 * x; }
  const uint8_t* SourcePixel(int x, int y) const { return source->GetRow(y) + 3 * x; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  bool Inside(float x, float y) const {
    return x >= 0.0f && y >= 0.0f && x < static_cast<float>(width) && y < static_cast<float>(height);
  }

  float Value(int slot) const { return ParameterValue(params, slot); }
  int Int(int slot) const;     // truncated toward zero
  int AbsInt(int slot) const;  // |truncated|
  bool Option(int slot) const { return OptionValue(params, slot) != 0; }
  void Color(int slot, uint8_t* bgr) const;
};

// Clips the run's rectangle to the source picture; false when it lies wholly outside or is empty (the run
// does nothing).
bool BeginWork(const FilterParams* params, FilterWork& work);

// Progress over first..last; Step answers false (stop) only on a multiple of 10 where the host said stop.
void StartProgress(int first, int last);
bool StepEvery10(int position);
bool StepNow(int position);
// Runs `row(y)` for every row of the work rectangle, with the steps of StepEvery10 on the calling thread;
// false when the host said stop. For filters whose destination rows each depend only on the source, the
// rows are shared among threads (unless the source is the destination itself).
bool ForEachWorkRow(const FilterWork& work, const std::function<void(int y)>& row);

// new = (old x 256 + (colour - old) x weight) x 256 >> 16, held to 0..255.
inline uint8_t BlendChannel(int old, int colour, long long weight) {
  const long long value = ((static_cast<long long>(old) * 256 + (colour - old) * weight) * 256) >> 16;
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}
inline void BlendPixel(uint8_t* pixel, const uint8_t* colour, long long weight) {
  for (int c = 0; c < 3; ++c) pixel[c] = BlendChannel(pixel[c], colour[c], weight);
}
// trunc(old x 65536 + weight x (colour - old) x 256) >> 16, 255 when that reaches 255.
uint8_t BlendChannelFloat(int old, double colour, double weight);

inline uint8_t ClampByte(long long value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

void FillRect(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* bgr);
void BlendBlock(CPicture* destination, long long x0, long long y0, long long x1, long long y1, const CPicture* source,
                long long ex, long long ey, float weight);
void MakeGradientTable(const uint8_t* a, const uint8_t* b, int n, uint8_t* output);
std::unique_ptr<CPicture> CopyPictureRect(const CPicture* picture, int x0, int y0, int x1, int y1);
// a x b, held to 0..255 after truncation.
uint8_t ScaleChannel(int channel, float factor);
