/*
 * Computes weighted sums of neighbouring pixels and turns them into output bytes. CMatrixKernel
 * reduces a matrix to its non-zero weights once; ConvolvePixel then handles a single position with
 * bounds checks, while ConvolveRow uses an unchecked loop where the whole window fits. Both end in
 * Finish, so division, offset and mixing follow the same rules. ApplyMatrixToPicture feeds them
 * from a copy of the picture, because rows already written would otherwise enter later sums.
 */
#include "modules/tumbril/matrix_convolution.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "picture/picture.h"
#include "picture/progress_report.h"
#include "picture/selection.h"

// The anchor is the side halved and rounded down: 3 columns cover offsets -1 to 1, 4 columns cover
// -2 to 1. The channel switches are stored in the byte order of a pixel, blue first, so Finish can
// index them by byte.
CMatrixKernel::CMatrixKernel(const ConvolutionMatrix& matrix)
    : columns_(matrix.columns), lines_(matrix.lines), left_(matrix.columns / 2), top_(matrix.lines / 2),
      divide_(matrix.divide), offset_(matrix.offset), mix_(matrix.mix), gray_(matrix.gray != 0),
      channel_{matrix.blue != 0, matrix.green != 0, matrix.red != 0} {
  for (int line = 0; line < lines_; ++line) {
    for (int column = 0; column < columns_; ++column) {
      const int32_t weight = matrix.Weight(line, column);
      // A zero weight changes neither the sums nor their total, so dropping it only saves work.
      if (weight == 0) continue;
      taps_.push_back({column - left_, line - top_, weight});
      fullWeight_ += weight;
    }
  }
}

void CMatrixKernel::Finish(const int64_t* sums, int64_t total, const uint8_t* old, uint8_t* out) const {
  // Divide 0 means the total of the weights used. If that total is 0 as well, as with weights that
  // cancel out, the sums stay undivided.
  const int64_t divisor = divide_ != 0 ? divide_ : total;
  for (int c = 0; c < 3; ++c) {
    if (!channel_[c]) {
      out[c] = old[c];
      continue;
    }
    int64_t value = divisor != 0 ? sums[c] / divisor : sums[c];
    value = std::clamp<int64_t>(value + offset_, 0, 255);
    // The mix is a share of 256. Old 100 and new 200 give (100 * 128 + 25600) >> 8 = 150 at mix
    // 128, and 199 at mix 255.
    const int mixed = ((static_cast<int>(value) - old[c]) * mix_ + old[c] * 256) >> 8;
    out[c] = static_cast<uint8_t>(std::min(mixed, 255));
  }
}

// The pixel (x, y) itself must lie on the picture, as its old value is read for the mix. In a
// corner, a 3 x 3 matrix of ones keeps four positions, so the total is 4 and divide 0 still gives
// a true average.
void CMatrixKernel::ConvolvePixel(uint8_t* const* rows, int width, int height, int x, int y, uint8_t* out) const {
  int64_t sums[3] = {0, 0, 0};
  int64_t total = 0;
  for (const Tap& tap : taps_) {
    const int sx = x + tap.dx;
    const int sy = y + tap.dy;
    if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
    const uint8_t* p = rows[sy] + 3 * static_cast<size_t>(sx);
    if (gray_) {
      // The grey value is the whole-number mean of the three bytes, taken before weighting.
      const int64_t g = (p[0] + p[1] + p[2]) / 3 * static_cast<int64_t>(tap.weight);
      sums[0] += g;
      sums[1] += g;
      sums[2] += g;
    } else {
      sums[0] += p[0] * static_cast<int64_t>(tap.weight);
      sums[1] += p[1] * static_cast<int64_t>(tap.weight);
      sums[2] += p[2] * static_cast<int64_t>(tap.weight);
    }
    total += tap.weight;
  }
  Finish(sums, total, rows[y] + 3 * static_cast<size_t>(x), out);
}

void CMatrixKernel::ConvolveRow(uint8_t* const* rows, int width, int height, int y, int left, int right,
                                uint8_t* out) const {
  // Columns whose whole window lies on the picture take the fast path: no bounds, a fixed weight total.
  const bool rowInside = y - top_ >= 0 && y - top_ + lines_ <= height;
  // For width 10 and 3 columns the fast range is 1 to 9, end excluded: at x = 8 the window covers
  // columns 7 to 9. A picture narrower than the matrix leaves no fast range.
  const int fastLeft = std::max(left, left_);
  const int fastRight = std::min(right, width - columns_ + left_ + 1);
  if (!rowInside || fastLeft >= fastRight) {
    for (int x = left; x < right; ++x) ConvolvePixel(rows, width, height, x, y, out + 3 * static_cast<size_t>(x));
    return;
  }
  for (int x = left; x < fastLeft; ++x) ConvolvePixel(rows, width, height, x, y, out + 3 * static_cast<size_t>(x));
  // Each tap's source pointer walks along its row; integer sums fit 32 bits only for small weights, so
  // the sums stay 64-bit.
  const size_t count = taps_.size();
  // These arrays hold 25 entries, so the matrix sides must have been checked against
  // kMaxMatrixSide before this is called.
  const uint8_t* sources[kMaxMatrixSide * kMaxMatrixSide];
  int64_t weights[kMaxMatrixSide * kMaxMatrixSide];
  for (size_t t = 0; t < count; ++t) {
    sources[t] = rows[y + taps_[t].dy] + 3 * static_cast<ptrdiff_t>(fastLeft + taps_[t].dx);
    weights[t] = taps_[t].weight;
  }
  const uint8_t* old = rows[y] + 3 * static_cast<size_t>(fastLeft);
  uint8_t* target = out + 3 * static_cast<size_t>(fastLeft);
  for (int x = fastLeft; x < fastRight; ++x, old += 3, target += 3) {
    int64_t sums[3] = {0, 0, 0};
    if (gray_) {
      for (size_t t = 0; t < count; ++t) {
        const uint8_t* p = sources[t];
        const int64_t g = (p[0] + p[1] + p[2]) / 3 * weights[t];
        sums[0] += g;
        sums[1] += g;
        sums[2] += g;
        sources[t] = p + 3;
      }
    } else {
      for (size_t t = 0; t < count; ++t) {
        const uint8_t* p = sources[t];
        sums[0] += p[0] * weights[t];
        sums[1] += p[1] * weights[t];
        sums[2] += p[2] * weights[t];
        sources[t] = p + 3;
      }
    }
    // No position is left out here, so the full weight equals the total ConvolvePixel would have
    // counted.
    Finish(sums, fullWeight_, old, target);
  }
  for (int x = fastRight; x < right; ++x) ConvolvePixel(rows, width, height, x, y, out + 3 * static_cast<size_t>(x));
}

int ApplyMatrixToPicture(const ConvolutionMatrix& matrix, CPicture* picture, const CSelection* selection,
                         const ProgressOps* progress) {
  // The weight count must match the sides because the kernel reads weights by line and column
  // without a check.
  if (picture == nullptr || !picture->HasPixels() || !IsMatrixSide(matrix.columns) || !IsMatrixSide(matrix.lines) ||
      matrix.weights.size() != static_cast<size_t>(matrix.columns) * matrix.lines)
    return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[rowBytes * height]);
  if (!copy) return 0;
  std::vector<uint8_t*> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y] = copy.get() + rowBytes * y;
    std::memcpy(rows[y], picture->GetRow(y), rowBytes);
  }
  const CMatrixKernel kernel(matrix);
  const bool masked = selection != nullptr && selection->HasMask() && !selection->IsBoxEmpty();
  if (!masked) {
    ReportRange(progress, 0, height);
    for (int y = 0; y < height; ++y) {
      if (y % 10 == 0) ReportStep(progress, y);
      kernel.ConvolveRow(rows.data(), width, height, y, 0, width, picture->GetRow(y));
    }
    return 1;
  }
  // Only selected pixels inside both the box and the mask change.
  const int top = std::max(selection->YMin(), 0);
  // The box limits are inclusive, hence the -1 on the sizes. Both the picture and the mask bound
  // the loop, as they may differ in size.
  const int bottom = std::min({selection->YMax(), height - 1, selection->GetHeight() - 1});
  const int left = std::max(selection->XMin(), 0);
  const int right = std::min({selection->XMax(), width - 1, selection->GetWidth() - 1});
  ReportRange(progress, selection->YMin(), selection->YMax());
  for (int y = top; y <= bottom; ++y) {
    if (y % 10 == 0) ReportStep(progress, y);
    const uint8_t* mask = selection->MaskRow(y).data();
    uint8_t* out = picture->GetRow(y);
    for (int x = left; x <= right; ++x)
      if (mask[x] != 0) kernel.ConvolvePixel(rows.data(), width, height, x, y, out + 3 * static_cast<size_t>(x));
  }
  return 1;
}
