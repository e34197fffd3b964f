// The progressive preview of the Wave and Ripple dialog: the displaced picture computed from 5 x 5 blocks
// down to single pixels on a worker at idle priority; after each pass the worker composes it over the
// checkerboard into the dialog's display picture and has the pane show it.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "engine/preview_thread.h"
#include "modules/ovc/ovc_filters.h"
#include "picture/options.h"

class CVyxProgress;

class CWavePreviewThread : public CPreviewThread {
 public:
  static constexpr int kWaveFirstStep = 5;

  // `output` receives the displaced picture, `display` the composed one the pane shows.
  CWavePreviewThread(CPicture* output, CPicture* display, CPreviewView* view, CVyxProgress* progress,
                     const CPicture* source);
  ~CWavePreviewThread() override;

  // Halts the worker, lets `prepare` re-create the pictures, takes the settings and the checker and
  // starts again from the largest blocks.
  void Restart(const DisplaceSettings& settings, DisplaceKind kind, const OptionsRecord& checker,
               const std::function<void()>& prepare);

 protected:
  void ComputePixel() override;
  void OnRowDone(int rowOffset) override;
  void OnDone() override;
  void DrawPreview() override;

 private:
  CPicture* display_;
  QPointer<CVyxProgress> progress_;
  const CPicture* source_;
  std::unique_ptr<CDisplacement> displacement_;
  OptionsRecord checker_;
};
