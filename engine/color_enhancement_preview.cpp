/*
 * Computes the enhancement pixel by pixel for the preview, reading the source picture and writing
 * the worker's current row, so repeated restarts never build on earlier results.
 */
#include "engine/color_enhancement_preview.h"

#include <cstring>

#include "picture/selection.h"

CColorsEnhancementPreviewThread::CColorsEnhancementPreviewThread(CPicture* work, CPreviewView* view,
                                                                 const CPicture* source)
    : CPreviewThread(work, view), source_(source) {
  stepX_ = stepY_ = kFirstStep;
}

// Stops the worker here, while the members and the ComputePixel override it uses still exist; the
// base destructor would be too late.
CColorsEnhancementPreviewThread::~CColorsEnhancementPreviewThread() { Stop(); }

void CColorsEnhancementPreviewThread::Restart(const ColorsEnhancementParams& params, const CSelection* mask) {
  RestartWith([&] {
    factors_ = ColorsEnhancementFactors::From(params);
    mask_ = mask;
  });
}

void CColorsEnhancementPreviewThread::ComputePixel() {
  uint8_t* destination = rowPixels_ + 3 * x_;
  uint8_t sourcePixel[3];
  source_->GetPixel(x_, row_, sourcePixel);
  if (mask_ != nullptr && mask_->IsUnselected(x_, row_)) {
    std::memcpy(destination, sourcePixel, 3);
    return;
  }
  EnhanceColor(factors_, BlueValueScaling::ExactDivision, sourcePixel, destination);
}
