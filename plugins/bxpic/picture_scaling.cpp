/*
 * Changes a picture's size in place by copying the pixels aside, re-creating the picture and
 * filling each new line from the copy. The nearest scaler picks a source row and column for each
 * new pixel, while the resizer handles height and width in separate passes that share ResampleLine
 * and differ in the byte step between pixels. A pass that is stopped leaves the picture at its new
 * size, so ResizeToSize holds a further copy to restore from.
 */
#include "plugins/bxpic/picture_scaling.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "picture/picture.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/frame/line_bands.h"

namespace {

// Resamples one line of `from` pixels (pixel step `fromStep` bytes) into `to` pixels (step `toStep`).
void ResampleLine(const uint8_t* source, ptrdiff_t sourceStep, int from, uint8_t* target, ptrdiff_t targetStep,
                  int to) {
  const auto at = [](auto* base, ptrdiff_t step, int i) { return base + step * i; };
  if (to < from) {
    const float ratio = static_cast<float>(from) / static_cast<float>(to);
    for (int x = 0; x < to; ++x) {
      // Boxes may overlap when the ratio is not whole: from 5 to 2 pixels the ratio is 2.5, the
      // first box takes pixels 0..2 and the second 2..4, so pixel 2 counts in both.
      const int start = static_cast<int>(static_cast<float>(x) * ratio);
      int sum[3] = {0, 0, 0};
      int count = 0;
      // The count test makes each box take at least one pixel, and the bound on i keeps it inside
      // the line.
      for (int i = start; (i < static_cast<float>(start) + ratio || count == 0) && i < from; ++i, ++count)
        for (int c = 0; c < 3; ++c) sum[c] += at(source, sourceStep, i)[c];
      uint8_t* out = at(target, targetStep, x);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(count ? sum[c] / count : 0);
    }
    return;
  }
  // The interpolation below divides by from - 1, which would be zero here.
  if (from == 1) {
    // A single pixel has no neighbour to interpolate towards: it is repeated.
    for (int u = 0; u < to; ++u) std::copy(source, source + 3, at(target, targetStep, u));
    return;
  }
  // Each pair of neighbouring source pixels spans `ratio` target pixels: from 3 to 5 the ratio is
  // 2.5 and the spans are 0..2 and 2..4. The shared pixel 2 is written twice, both times with the
  // middle source colour.
  const float ratio = static_cast<float>(to) / static_cast<float>(from - 1);
  float f = 0.0f;
  for (int x = 0; x + 1 < from; ++x, f += ratio) {
    const int s0 = static_cast<int>(f);
    // The last span would end at `to`, one past the line, so it is held to the last pixel.
    const int s1 = std::min(static_cast<int>(f + ratio), to - 1);
    const uint8_t* c0 = at(source, sourceStep, x);
    const uint8_t* c1 = at(source, sourceStep, x + 1);
    // An empty span is skipped, since its length is the divisor.
    for (int u = s0; u <= s1 && s1 > s0; ++u) {
      uint8_t* out = at(target, targetStep, u);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(c0[c] + (c1[c] - c0[c]) * (u - s0) / (s1 - s0));
    }
  }
}

// Signed bytes from one row to the next, which lets a column be walked like a row; the rows must
// be evenly spaced. A single row has no second one to measure against, and its only index is 0, so
// a step of 0 serves.
ptrdiff_t RowStep(const CPicture* picture) {
  return picture->GetHeight() > 1 ? picture->GetRow(1) - picture->GetRow(0) : 0;
}

// Copies the picture aside and re-creates it blank at the new size; null when either fails.
std::unique_ptr<CPicture> Recreate(CPicture* picture, int w, int h) {
  auto work = std::make_unique<CPicture>();
  if (!work->Copy(picture)) return nullptr;
  picture->Clear();
  if (!picture->Create(w, h)) {
    // The picture is already cleared at this point, so its old pixels come back from the copy.
    picture->Copy(work.get());
    return nullptr;
  }
  return work;
}

}  // namespace

int ScalePictureNearest(CPicture* picture, int w, int h) {
  // The old size must be read before Recreate replaces it.
  const int oldWidth = picture->GetWidth();
  const int oldHeight = picture->GetHeight();
  if (oldWidth == w && oldHeight == h) return 1;
  std::unique_ptr<CPicture> work = Recreate(picture, w, h);
  if (!work) return 0;
  ForwardText("Scaling picture...");
  ForwardSetRange(0, h);
  const float xr = static_cast<float>(oldWidth) / static_cast<float>(w);
  const float yr = static_cast<float>(oldHeight) / static_cast<float>(h);
  // The source row of every new row, from the running sum of the ratio.
  std::vector<int> sourceRows(static_cast<size_t>(h));
  // Summing ahead of the walk lets a row be filled without knowing the one before it. From 2 rows
  // to 5 the ratio is 0.4 and the source rows are 0, 0, 0, 1, 1.
  float yf = 0.0f;
  for (int& row : sourceRows) {
    // Rounding in the sum could reach the old height, hence the limit.
    row = std::min(static_cast<int>(yf), oldHeight - 1);
    yf += yr;
  }
  return ForEachLine(LineWalk{0, h, 1, 5, 0, static_cast<size_t>(w), &ForwardProgressOps}, [&](int y) {
    const uint8_t* source = work->GetRow(sourceRows[static_cast<size_t>(y)]);
    uint8_t* target = picture->GetRow(y);
    float xf = 0.0f;
    for (int x = 0; x < w; ++x, xf += xr) {
      const uint8_t* p = source + 3 * std::min(static_cast<int>(xf), oldWidth - 1);
      std::copy(p, p + 3, target + 3 * x);
    }
  }) ? 1 : 0;
}

int ResizeWidth(CPicture* picture, int w) {
  const int oldWidth = picture->GetWidth();
  const int height = picture->GetHeight();
  std::unique_ptr<CPicture> work = Recreate(picture, w, height);
  if (!work) return 0;
  ForwardText("Resizing picture...");
  ForwardSetRange(0, height);
  const size_t rowPixels = static_cast<size_t>(std::max(w, oldWidth));
  return ForEachLine(LineWalk{0, height, 1, 5, 0, rowPixels, &ForwardProgressOps}, [&](int y) {
    ResampleLine(work->GetRow(y), 3, oldWidth, picture->GetRow(y), 3, w);
  }) ? 1 : 0;
}

// The lines of this pass are columns, so progress runs over the width and ResampleLine moves by
// whole rows.
int ResizeHeight(CPicture* picture, int h) {
  const int width = picture->GetWidth();
  const int oldHeight = picture->GetHeight();
  std::unique_ptr<CPicture> work = Recreate(picture, width, h);
  if (!work) return 0;
  ForwardText("Computing extrapolations...");
  ForwardSetRange(0, width);
  // The steps are measured after Recreate, because the copy and the new picture each have their
  // own rows.
  const ptrdiff_t sourceStep = RowStep(work.get());
  const ptrdiff_t targetStep = RowStep(picture);
  const size_t columnPixels = static_cast<size_t>(std::max(h, oldHeight));
  return ForEachLine(LineWalk{0, width, 1, 5, 0, columnPixels, &ForwardProgressOps, true}, [&](int x) {
    ResampleLine(work->GetRow(0) + 3 * x, sourceStep, oldHeight, picture->GetRow(0) + 3 * x, targetStep, h);
  }) ? 1 : 0;
}

void ResizeToSize(CPicture* picture, int w, int h) {
  if (picture->GetWidth() == w && picture->GetHeight() == h) return;
  CPicture original;
  if (!original.Copy(picture)) return;
  // A pass whose size already matches is skipped, and a failed height pass prevents the width
  // pass. From 100 x 50 to 80 x 40 the picture is 100 x 40 in between.
  const bool done =
      (picture->GetHeight() == h || ResizeHeight(picture, h)) && (picture->GetWidth() == w || ResizeWidth(picture, w));
  if (!done) picture->Copy(&original);
}
