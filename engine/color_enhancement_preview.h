// Live preview of the colour enhancement: the transform computed progressively into the dialog's view.
#pragma once

#include "engine/color_enhancement.h"
#include "engine/preview_thread.h"

class CSelection;

class CColorsEnhancementPreviewThread : public CPreviewThread {
 public:
  // `work` is the view's picture; `source` the unchanged picture at preview size.
  CColorsEnhancementPreviewThread(CPicture* work, CPreviewView* view, const CPicture* source);
  ~CColorsEnhancementPreviewThread() override;

  // Halts the worker, takes the new settings and starts again from 10 x 10 blocks at idle priority.
  void Restart(const ColorsEnhancementParams& params, const CSelection* mask);

 protected:
  void ComputePixel() override;

 private:
  const CPicture* source_;
  ColorsEnhancementFactors factors_;
  const CSelection* mask_ = nullptr;
};
