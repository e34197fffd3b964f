/*
 * Supplies the pixel computation of the rotation preview. Restart stores the angle as a sine and
 * cosine scaled by 256 and empties the cache; ComputePixel then asks SourceFor for a selected
 * pixel's source address once and copies from that address in later passes. The addresses point
 * into the source picture or background_, so the source's rows must stay in place while the
 * preview runs.
 */
#include "engine/rotate_preview.h"

#include <cmath>
#include <cstring>

#include "engine/rotate.h"
#include "picture/selection.h"

CRotatePreviewThread::CRotatePreviewThread(CPicture* work, CPreviewView* view, const CPicture* source)
    : CPreviewThread(work, view), source_(source) {
  stepX_ = stepY_ = kFirstStep;
  cache_.assign(static_cast<size_t>(width_) * height_, nullptr);
}

CRotatePreviewThread::~CRotatePreviewThread() { Stop(); }

void CRotatePreviewThread::Restart(int angle, int centerX, int centerY, const uint8_t* background, int repeat,
                                   const CSelection* mask) {
  RestartWith([&] {
    centerX_ = centerX;
    centerY_ = centerY;
    repeat_ = repeat;
    // Only the pointer is kept, so the mask must stay alive as long as the worker may read it.
    mask_ = mask;
    std::memcpy(background_, background, 3);
    cache_.assign(static_cast<size_t>(width_) * height_, nullptr);
    angle %= 360;
    if (angle < 0) angle += 360;
    switch (angle) {
      // Quarter turns are set exactly: by the formula below, 90 degrees would give a sine just
      // under 1, and its product with 256 would be truncated to 255.
      case 0: cos256_ = 256, sin256_ = 0; break;
      case 90: cos256_ = 0, sin256_ = 256; break;
      case 180: cos256_ = -256, sin256_ = 0; break;
      case 270: cos256_ = 0, sin256_ = -256; break;
      default: {
        double radians = angle * 0.01745277777777778;
        cos256_ = static_cast<int>(std::cos(radians) * 256);
        sin256_ = static_cast<int>(std::sin(radians) * 256);
      }
    }
  });
}

// The source pixel a work pixel maps to, or the background colour.
const uint8_t* CRotatePreviewThread::SourceFor(int x, int y) const {
  // The shift rounds down, not toward zero: at 45 degrees cos256_ is 181, and one pixel left of
  // the centre in the centre's row gives -181 >> 8 = -1.
  int sx = centerX_ + (((centerY_ - y) * sin256_ + cos256_ * (x - centerX_)) >> 8);
  int sy = centerY_ + (((y - centerY_) * cos256_ + sin256_ * (x - centerX_)) >> 8);
  int sourceWidth = source_->GetWidth();
  int sourceHeight = source_->GetHeight();
  if (sourceWidth == 0 || sourceHeight == 0) return background_;
  if (repeat_) {
    sx = WrapIndex(sx, sourceWidth);
    sy = WrapIndex(sy, sourceHeight);
  } else if (sx < 0 || sy < 0 || sx >= sourceWidth || sy >= sourceHeight) {
    return background_;
  }
  return source_->GetRow(sy) + 3 * sx;
}

void CRotatePreviewThread::ComputePixel() {
  uint8_t* destination = rowPixels_ + 3 * x_;
  if (mask_ != nullptr && mask_->IsUnselected(x_, row_)) {
    source_->GetPixel(x_, row_, destination);
    return;
  }
  const uint8_t*& entry = cache_[static_cast<size_t>(row_) * width_ + x_];
  if (entry == nullptr) entry = SourceFor(x_, row_);
  std::memcpy(destination, entry, 3);
}
