/*
 * Filters three-byte pixels with a rectangular kernel: a destination pixel becomes the weighted
 * sum of the source pixels around it, divided, offset and brought into a byte. Set must load a
 * kernel first, as the applying methods do nothing with an empty one. ApplyRect sums pixels whose
 * window lies wholly on the source in one fast pass per row and sends the rest through WindowSums;
 * both routes end in Store, so scaling and channel selection agree. ApplyConvolution filters a
 * picture into itself by reading from a copy.
 */
#include "engine/convolution.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "picture/picture.h"
#include "picture/progress.h"
#include "platform/row_bands.h"

namespace {

// Brings a filtered value into a byte: wrapped modulo 256 after truncation, or clamped then truncated.
inline uint8_t ToByte(double value, bool wrap) {
  if (wrap) {
    // Keeps the cast within int64_t range, outside which it is undefined; NaN fails the comparison
    // too and gives 0.
    if (!(value > -4.0e18 && value < 4.0e18)) return 0;
    const int64_t whole = static_cast<int64_t>(value);
    // The remainder of a negative number is negative in C++, hence the added 256: -3.7 truncates
    // to -3 and gives 253, while 300 gives 44.
    return static_cast<uint8_t>(((whole % 256) + 256) % 256);
  }
  // Written as a negation so that NaN also ends as 0.
  if (!(value >= 0.0)) return 0;
  if (value >= 256.0) return 255;
  return static_cast<uint8_t>(value);
}

// Weighted channel sums of one window; `weight` adds up only the kernel entries that fell on the
// source.
struct KernelSums {
  double blue = 0.0, green = 0.0, red = 0.0, weight = 0.0;
};

}  // namespace

void CConvolutionMatrix::Reset() {
  values_.reset();
  columns_ = lines_ = 0;
  divide_ = 1.0;
  offset_ = 0;
  flags_ = 7;
}

// Starts from Reset, so flags chosen earlier are lost and must be set again afterwards. Bad sizes,
// null values or refused memory leave the matrix empty, because the sizes are stored only once the
// values are copied.
void CConvolutionMatrix::Set(int columns, int lines, const double* values, int offset, double divide) {
  Reset();
  if (columns <= 0 || lines <= 0 || values == nullptr) return;
  const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(lines);
  values_.reset(new (std::nothrow) double[count]);
  if (!values_) return;
  std::memcpy(values_.get(), values, count * sizeof(double));
  columns_ = columns;
  lines_ = lines;
  offset_ = offset;
  divide_ = divide;
}

int CConvolutionMatrix::Apply(const CPicture* source, CPicture* destination, const ProgressOps* progress) const {
  if (destination == nullptr) return 0;
  return ApplyRect(source, destination, 0, 0, destination->GetWidth(), destination->GetHeight(), progress);
}

// Clips the rectangle to the destination, not the source; destination pixels beyond the source
// take the border route. Returns 0 both when there is nothing to work with and when progress stops
// it, in which case rows already filtered stay written.
int CConvolutionMatrix::ApplyRect(const CPicture* source, CPicture* destination, int left, int top, int right,
                                  int bottom, const ProgressOps* progress) const {
  if (IsEmpty() || source == nullptr || destination == nullptr || !source->HasPixels() || !destination->HasPixels())
    return 0;
  if (progress == nullptr) progress = &SilentProgressOps;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, static_cast<int>(destination->GetWidth()));
  bottom = std::min(bottom, static_cast<int>(destination->GetHeight()));

  const int halfWidth = columns_ / 2;
  const int halfHeight = lines_ / 2;
  const int sourceWidth = source->GetWidth();
  const int sourceHeight = source->GetHeight();
  const double* const values = values_.get();
  const size_t taps = static_cast<size_t>(columns_) * static_cast<size_t>(lines_);

  // Where the whole window lies on the source, every weight counts: their sum is the same everywhere,
  // accumulated in the same order.
  double interiorWeight = 0.0;
  for (size_t k = 0; k < taps; ++k) interiorWeight += values[k];
  const int interiorLeft = halfWidth;
  // With a source 10 wide and 3 columns this is 10 - 3 + 1 + 1 = 9: pixel 8 is the last whose
  // window (7 to 9) fits.
  const int interiorRight = sourceWidth - columns_ + halfWidth + 1;  // exclusive

  auto store = [&](uint8_t* pixel, const KernelSums& sums) { Store(pixel, sums.blue, sums.green, sums.red, sums.weight); };
  auto borderPixel = [&](int x, int y) {
    KernelSums sums;
    WindowSums(source, x, y, &sums.blue, &sums.green, &sums.red, &sums.weight);
    return sums;
  };

  const auto filterRow = [&](int y, std::vector<double>& spanSums) {
    uint8_t* const destinationRow = destination->GetRow(y);
    const bool rowInside = y - halfHeight >= 0 && y - halfHeight + lines_ <= sourceHeight;
    // A row whose window leaves the source at top or bottom gets an empty fast span at `right`, so
    // the first loop below handles all of it. A source narrower than the kernel also yields an
    // empty span.
    const int fastLeft = rowInside ? std::clamp(interiorLeft, left, right) : right;
    const int fastRight = rowInside ? std::clamp(interiorRight, fastLeft, right) : right;

    for (int x = left; x < fastLeft; ++x) store(destinationRow + 3 * static_cast<size_t>(x), borderPixel(x, y));
    if (fastLeft < fastRight) {
      // Kernel entry by kernel entry over the whole span: each pixel's sums still take their terms in
      // kernel order, and the running sums of neighbouring pixels no longer wait on each other.
      const size_t spanValues = 3 * static_cast<size_t>(fastRight - fastLeft);
      std::fill(spanSums.begin(), spanSums.begin() + spanValues, 0.0);
      const double* weight = values;
      for (int row = 0; row < lines_; ++row) {
        const uint8_t* sourceRow = source->GetRow(y - halfHeight + row);
        for (int column = 0; column < columns_; ++column, ++weight) {
          const double w = *weight;
          // Source byte under this kernel column for the first pixel of the span; stepping by
          // bytes then keeps blue, green and red aligned with their sums.
          const uint8_t* p = sourceRow + 3 * static_cast<size_t>(fastLeft - halfWidth + column);
          double* sum = spanSums.data();
          for (size_t i = 0; i < spanValues; ++i) sum[i] += w * p[i];
        }
      }
      const double* sum = spanSums.data();
      for (int x = fastLeft; x < fastRight; ++x, sum += 3)
        store(destinationRow + 3 * static_cast<size_t>(x), KernelSums{sum[0], sum[1], sum[2], interiorWeight});
    }
    for (int x = fastRight; x < right; ++x) store(destinationRow + 3 * static_cast<size_t>(x), borderPixel(x, y));
  };
  // Rows depend only on the source: bands of the ten rows between two progress steps go to the threads,
  // unless the source is the destination itself.
  progress->SetRange(top, bottom);
  const size_t spanWidth = static_cast<size_t>(std::max(right - left, 0));
  const bool done = platform::RunRowBands(
      bottom - top, 10, source != destination ? spanWidth * taps : 0,
      [&](int first, int end) {
        // One buffer per band, so threads share no sums; it is as wide as the rectangle, which no
        // fast span exceeds.
        std::vector<double> spanSums(3 * spanWidth);
        for (int y = top + first; y < top + end; ++y) filterRow(y, spanSums);
      },
      [&](int rowsDone) { return progress->Step(top + rowsDone) != 0; });
  return done ? 1 : 0;
}

// A `divide_` of 0 means normalising by the weight that fell on the source. The offset is added
// after the division, and a channel whose flag is off keeps its destination value.
void CConvolutionMatrix::Store(uint8_t* pixel, double blue, double green, double red, double weight) const {
  double divisor = divide_ != 0.0 ? divide_ : weight;
  // Weights that cancel out leave nothing to normalise by; the sums are then taken as they are.
  if (divisor == 0.0) divisor = 1.0;
  const bool wrap = (flags_ & kWrap) != 0;
  if (flags_ & kWriteRed) pixel[2] = ToByte(red / divisor + offset_, wrap);
  if (flags_ & kWriteGreen) pixel[1] = ToByte(green / divisor + offset_, wrap);
  if (flags_ & kWriteBlue) pixel[0] = ToByte(blue / divisor + offset_, wrap);
}

// Window partly off the source: outside pixels count as white, or are skipped when normalising.
void CConvolutionMatrix::WindowSums(const CPicture* source, int x, int y, double* blue, double* green, double* red,
                                    double* weight) const {
  const int sourceWidth = source->GetWidth();
  const int sourceHeight = source->GetHeight();
  const double* w = values_.get();
  for (int row = 0; row < lines_; ++row) {
    const int i = y - lines_ / 2 + row;
    const uint8_t* sourceRow = (i >= 0 && i < sourceHeight) ? source->GetRow(i) : nullptr;
    for (int column = 0; column < columns_; ++column, ++w) {
      const int j = x - columns_ / 2 + column;
      // For the corner pixel under a 3 by 3 kernel of ones, four entries hit the source. With
      // `divide_` 0 the result is the mean of those four; with 9 the other five add 255 each,
      // brightening the edge.
      if (sourceRow != nullptr && j >= 0 && j < sourceWidth) {
        const uint8_t* p = sourceRow + 3 * static_cast<size_t>(j);
        *weight += *w;
        *blue += *w * p[0];
        *green += *w * p[1];
        *red += *w * p[2];
      } else if (divide_ != 0.0) {
        *blue += *w * 255;
        *green += *w * 255;
        *red += *w * 255;
      }
    }
  }
}

// Filters a single pixel, always by the border route, which gives correct sums inside the picture
// as well. Only the kernel and the coordinates are checked: both pictures must exist and have
// pixels.
void CConvolutionMatrix::ApplyAt(const CPicture* source, CPicture* destination, int x, int y) const {
  if (IsEmpty() || x < 0 || y < 0 || x >= destination->GetWidth() || y >= destination->GetHeight()) return;
  double blue = 0.0, green = 0.0, red = 0.0, weight = 0.0;
  WindowSums(source, x, y, &blue, &green, &red, &weight);
  Store(destination->GetRow(y) + 3 * static_cast<size_t>(x), blue, green, red, weight);
}

int ApplyConvolution(CPicture* picture, int columns, int lines, const double* values) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  CConvolutionMatrix matrix;
  matrix.Set(columns, lines, values, 0, 0.0);
  if (matrix.IsEmpty()) return 0;
  // Filtering straight into the picture would feed already filtered pixels into later windows, so
  // the windows read this copy. If copying fails, the picture is left untouched.
  CPicture source;
  if (source.Copy(picture) == 0) return 0;
  return matrix.Apply(&source, picture, nullptr);
}
