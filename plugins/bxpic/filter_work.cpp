/*
 * Prepares one filter run and supplies the row loop and pixel arithmetic that run routines share.
 * BeginWork fills a FilterWork from the current request and the parameters, and the rest of the
 * struct's methods rely on it having returned true. Progress is reported in positions, and a false
 * answer from a step means that the host wants the run to end.
 */
#include "plugins/bxpic/filter_work.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/row_bands.h"

int FilterWork::Int(int slot) const { return TruncatedParameter(params, slot); }
int FilterWork::AbsInt(int slot) const { return AbsParameter(params, slot); }
void FilterWork::Color(int slot, uint8_t* bgr) const {
  // A failed read gives black instead of leaving the caller's three bytes as they were.
  if (!GetColorParameter(params, slot, bgr, 1)) bgr[0] = bgr[1] = bgr[2] = 0;
}

bool BeginWork(const FilterParams* params, FilterWork& work) {
  const FilterRequest* request = CurrentRequest();
  if (!params || !request || !request->pixelOps) return false;
  work.params = params;
  work.source = request->pixelOps->GetSource();
  work.destination = request->pixelOps->GetDestination();
  // Equal sizes let one rectangle and the same x, y address both pictures.
  if (!work.source || !work.destination || !work.source->HasPixels() ||
      work.source->GetWidth() != work.destination->GetWidth() ||
      work.source->GetHeight() != work.destination->GetHeight())
    return false;
  work.width = work.source->GetWidth();
  work.height = work.source->GetHeight();
  work.left = params->left;
  work.top = params->top;
  work.right = params->right;
  work.bottom = params->bottom;
  // An empty rectangle leaves nothing to do.
  return ClipRect(&work.left, &work.top, &work.right, &work.bottom) && work.left < work.right && work.top < work.bottom;
}

void StartProgress(int first, int last) { ForwardSetRange(first, last); }
// The host is asked at 20 but not at 21, where the first test already answers true.
bool StepEvery10(int position) { return position % 10 != 0 || ForwardStep(position) != 0; }
bool StepNow(int position) { return ForwardStep(position) != 0; }

bool ForEachWorkRow(const FilterWork& work, const std::function<void(int y)>& row) {
  // Bands of ten rows on the grid of the steps; the first one starts at the rectangle's top.
  const int grid = work.top - work.top % 10;
  // In place, a row may read rows that another thread has changed, so the row size is then passed
  // as 0.
  const bool shared = work.source != work.destination;
  return platform::RunRowBands(
      work.bottom - grid, 10, shared ? static_cast<size_t>(work.W()) : 0,
      [&](int first, int end) {
        for (int y = std::max(grid + first, work.top); y < grid + end; ++y) row(y);
      },
      [&](int rowsDone) { return grid + rowsDone < work.top || StepNow(grid + rowsDone); });
}

// Weight 256 gives the full colour and 0 keeps the old value: old 100, colour 200 and weight 128
// make 9830400, which shifts down to 150.
uint8_t BlendChannelFloat(int old, double colour, double weight) {
  const double value = old * 65536.0 + weight * (colour - old) * 256.0;
  // Converting a double beyond the integer's range is undefined, so it is limited first; the
  // limits still shift to values far outside 0..255, so the final clamp gives the same byte.
  const long long shifted = static_cast<long long>(std::clamp(value, -1.0e15, 1.0e15)) >> 16;
  return ClampByte(shifted);
}

// Does no clipping: the rectangle must lie inside the picture. Right and bottom are exclusive.
void FillRect(CPicture* picture, int left, int top, int right, int bottom, const uint8_t* bgr) {
  for (int y = top; y < bottom; ++y) {
    uint8_t* p = picture->GetRow(y) + 3 * left;
    for (int x = left; x < right; ++x, p += 3) std::copy(bgr, bgr + 3, p);
  }
}

void BlendBlock(CPicture* destination, long long x0, long long y0, long long x1, long long y1, const CPicture* source,
                long long ex, long long ey, float weight) {
  // The weight belongs to the destination: 0 copies the source and 255 keeps the destination.
  // Source 200 over destination 100 with weight 51 gives 200 - 20 = 180.
  const int w = TruncateSafely(weight);
  // Destination pixels whose source pixel (x - ex, y - ey) lies inside the source picture.
  const long long left = std::max({x0, 0LL, ex});
  const long long top = std::max({y0, 0LL, ey});
  const long long right = std::min({x1, static_cast<long long>(destination->GetWidth()), source->GetWidth() + ex});
  const long long bottom = std::min({y1, static_cast<long long>(destination->GetHeight()), source->GetHeight() + ey});
  for (long long y = top; y < bottom; ++y) {
    uint8_t* d = destination->GetRow(static_cast<int>(y)) + 3 * left;
    const uint8_t* s = source->GetRow(static_cast<int>(y - ey)) + 3 * (left - ex);
    for (long long x = left; x < right; ++x, d += 3, s += 3)
      for (int c = 0; c < 3; ++c) d[c] = ClampByte(s[c] + static_cast<long long>(d[c] - s[c]) * w / 255);
  }
}

// Entry 0 is colour a, and the last entry stops one step short of b: from 0 to 100 with n = 4 the
// entries are 0, 25, 50, 75. The output needs room for 3 * n bytes.
void MakeGradientTable(const uint8_t* a, const uint8_t* b, int n, uint8_t* output) {
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) output[3 * i + c] = ClampByte(a[c] + (b[c] - a[c]) * i / n);
}

std::unique_ptr<CPicture> CopyPictureRect(const CPicture* picture, int x0, int y0, int x1, int y1) {
  // The returned pointer takes ownership of the picture that CopyRect hands out.
  return std::unique_ptr<CPicture>(picture->CopyRect(x0, y0, x1, y1));
}

// Channel 200 with factor 1.5 makes 300 and is held to 255; a negative factor gives 0.
uint8_t ScaleChannel(int channel, float factor) {
  return ClampByte(TruncateSafely(channel * static_cast<double>(factor)));
}
