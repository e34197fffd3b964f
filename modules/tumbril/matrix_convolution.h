// Applies a convolution matrix to a picture: each pixel becomes the weighted sum of the source pixels
// under the matrix (positions off the picture left out, weights and all), divided, offset, clamped and
// mixed with the source pixel in the channels switched on. Sums always read an untouched source copy.
#pragma once

#include <cstdint>
#include <vector>

#include "include/progress_ops.h"
#include "modules/tumbril/convolution_matrix.h"

class CPicture;
class CSelection;

// The matrix prepared for the pixel loops: its non-zero weights as offsets from the pixel.
class CMatrixKernel {
 public:
  explicit CMatrixKernel(const ConvolutionMatrix& matrix);

  // One pixel of the source rows (24-bit, top row first) into `out` (blue, green, red), mixed with the
  // source pixel at (x, y). Bounds are checked per position.
  void ConvolvePixel(uint8_t* const* rows, int width, int height, int x, int y, uint8_t* out) const;
  // A whole row of the source into the output row, columns [left, right).
  void ConvolveRow(uint8_t* const* rows, int width, int height, int y, int left, int right, uint8_t* out) const;

 private:
  struct Tap {
    int dx, dy;
    int32_t weight;
  };
  // Sums to bytes: division, offset, clamp, mix with the old pixel per switched-on channel.
  void Finish(const int64_t* sums, int64_t total, const uint8_t* old, uint8_t* out) const;
  bool InsideAll(int width, int height, int x, int y) const {
    return x - left_ >= 0 && x - left_ + columns_ <= width && y - top_ >= 0 && y - top_ + lines_ <= height;
  }

  std::vector<Tap> taps_;
  int columns_, lines_, left_, top_;
  int64_t fullWeight_ = 0;
  int divide_, offset_, mix_;
  bool gray_;
  bool channel_[3];  // blue, green, red
};

// Convolves the picture in place (only the selected pixels when a selection with a mask is given).
// Progress steps every tenth row; their answers are ignored. 1, or 0 when the source copy cannot be made.
int ApplyMatrixToPicture(const ConvolutionMatrix& matrix, CPicture* picture, const CSelection* selection,
                         const ProgressOps* progress);
