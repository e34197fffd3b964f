// Convolution with a rectangular kernel of double weights, written into chosen channels of a picture.
#pragma once

#include <cstdint>
#include <memory>

#include "include/progress_ops.h"

class CPicture;

class CConvolutionMatrix {
 public:
  // Channel flags: which destination channels are written, and wrapping instead of clamping.
  static constexpr uint32_t kWriteRed = 1;
  static constexpr uint32_t kWriteGreen = 2;
  static constexpr uint32_t kWriteBlue = 4;
  static constexpr uint32_t kWrap = 8;

  CConvolutionMatrix() = default;
  ~CConvolutionMatrix() = default;
  CConvolutionMatrix(const CConvolutionMatrix&) = delete;
  CConvolutionMatrix& operator=(const CConvolutionMatrix&) = delete;

  // Takes a copy of columns x lines weights (row-major, top row first) with the offset and divisor
  // (0 divides by the weights that fell on the picture); the flags become 7. A kernel that cannot be
  // stored leaves the empty matrix.
  void Set(int columns, int lines, const double* values, int offset, double divide);
  bool IsEmpty() const { return !values_; }

  // Filters the rectangle (right and bottom exclusive) of the source into the destination. 1 done, 0 when
  // the step callback stopped it (rows already done stay written) or the matrix is empty.
  int ApplyRect(const CPicture* source, CPicture* destination, int left, int top, int right, int bottom,
                const ProgressOps* progress) const;
  int Apply(const CPicture* source, CPicture* destination, const ProgressOps* progress) const;
  // Filters the one pixel (x, y) of the source into the destination; nothing outside the destination.
  void ApplyAt(const CPicture* source, CPicture* destination, int x, int y) const;

  int GetColumns() const { return columns_; }
  int GetLines() const { return lines_; }
  double GetDivide() const { return divide_; }
  int GetOffset() const { return offset_; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }

 private:
  void Reset();
  // Sums of the window centred on (x, y); cells off the source add white unless the divisor is the weights.
  void WindowSums(const CPicture* source, int x, int y, double* blue, double* green, double* red,
                  double* weight) const;
  // Normalises the sums, adds the offset and writes the channels the flags choose.
  void Store(uint8_t* pixel, double blue, double green, double red, double weight) const;

  std::unique_ptr<double[]> values_;
  int columns_ = 0;
  int lines_ = 0;
  double divide_ = 1.0;
  int offset_ = 0;
  uint32_t flags_ = 7;
};

// Filters the whole picture in place with a kernel normalised by its weights. 1 done; 0 with the picture
// unchanged when the kernel or the working copy cannot be made.
int ApplyConvolution(CPicture* picture, int columns, int lines, const double* values);
