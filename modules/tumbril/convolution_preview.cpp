/*
 * Supplies the per-pixel step of a preview worker: a pixel is either convolved from the target or
 * copied from it unchanged. Restart swaps the kernel and selection inside RestartWith, because
 * ComputePixel reads both.
 */
#include "modules/tumbril/convolution_preview.h"

#include <cstring>

#include "picture/selection.h"

CConvolutionPreview::CConvolutionPreview(CPicture* work, CPreviewView* view, const CPicture* target)
    : CPreviewThread(work, view), target_(target) {}

// Stops the worker here, before the kernel it reads is destroyed.
CConvolutionPreview::~CConvolutionPreview() { Stop(); }

void CConvolutionPreview::Restart(const ConvolutionMatrix& matrix, const CSelection* selection) {
  auto kernel = std::make_unique<CMatrixKernel>(matrix);
  RestartWith([&] {
    kernel_ = std::move(kernel);
    // A missing mask or an empty box means the whole picture is convolved. The selection is
    // borrowed, so it must outlive its use.
    selection_ = selection != nullptr && selection->HasMask() && !selection->IsBoxEmpty() ? selection : nullptr;
  });
}

void CConvolutionPreview::ComputePixel() {
  uint8_t* out = rowPixels_ + 3 * static_cast<size_t>(x_);
  if (kernel_ == nullptr || x_ >= target_->GetWidth() || row_ >= target_->GetHeight()) return;
  if (selection_ != nullptr && selection_->IsUnselected(x_, row_)) {
    std::memcpy(out, target_->GetRow(row_) + 3 * static_cast<size_t>(x_), 3);
    return;
  }
  kernel_->ConvolvePixel(target_->GetRows(), target_->GetWidth(), target_->GetHeight(), x_, row_, out);
}
