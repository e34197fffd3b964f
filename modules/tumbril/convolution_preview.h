// The matrix editor's live preview: the convolution computed from coarse blocks to single pixels on a
// worker, reading the target and writing the preview picture, only where the selection is set.
#pragma once

#include <memory>

#include "engine/preview_thread.h"
#include "modules/tumbril/matrix_convolution.h"

class CSelection;

class CConvolutionPreview : public CPreviewThread {
 public:
  // `work` is the preview picture (a copy of `target` of the same size).
  CConvolutionPreview(CPicture* work, CPreviewView* view, const CPicture* target);
  ~CConvolutionPreview() override;

  // Halts the worker at its next safe point, takes the matrix and selection, and starts again from the
  // largest blocks at idle priority.
  void Restart(const ConvolutionMatrix& matrix, const CSelection* selection);

 protected:
  void ComputePixel() override;

 private:
  const CPicture* target_;
  std::unique_ptr<CMatrixKernel> kernel_;
  const CSelection* selection_ = nullptr;
};
