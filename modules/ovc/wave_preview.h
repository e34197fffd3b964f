// The progressive preview of the Wave and Ripple dialog: the displaced picture computed from 5 x 5 blocks
// down to single pixels on a worker at idle priority. After each pass its view (the dialog) takes a copy
// to compose over the checkerboard on its own thread; the progress bar hears of every tenth row.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "engine/preview_thread.h"
#include "modules/ovc/ovc_filters.h"

class CVyxProgress;

class CWavePreviewThread : public CPreviewThread {
 public:
  static constexpr int kWaveFirstStep = 5;

  // `output` receives the displaced picture.
  CWavePreviewThread(CPicture* output, CPreviewView* view, CVyxProgress* progress, const CPicture* source);
  ~CWavePreviewThread() override;

  // Halts the worker, lets `prepare` re-create the output picture, takes the settings and starts again
  // from the largest blocks.
  void Restart(const DisplaceSettings& settings, DisplaceKind kind, const std::function<void()>& prepare);

 protected:
  void ComputePixel() override;
  void OnRowDone(int rowOffset) override;
  void OnDone() override;

 private:
  QPointer<CVyxProgress> progress_;
  const CPicture* source_;
  std::unique_ptr<CDisplacement> displacement_;
};
