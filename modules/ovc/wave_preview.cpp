/*
 * Computes the displaced picture pixel by pixel on the worker that the base class drives, and
 * posts the progress to the bar's own thread. Restart is the only place where the settings change,
 * and it does so with the worker suspended.
 */
#include "modules/ovc/wave_preview.h"

#include <cstring>

#include "platform/thread_priority.h"
#include "vyx/progress.h"

CWavePreviewThread::CWavePreviewThread(CPicture* output, CPreviewView* view, CVyxProgress* progress,
                                       const CPicture* source)
    : CPreviewThread(output, view), progress_(progress), source_(source) {}

// Stops here rather than in the base class, since the worker calls this class's overrides and uses
// displacement_.
CWavePreviewThread::~CWavePreviewThread() { Stop(); }

void CWavePreviewThread::Restart(const DisplaceSettings& settings, DisplaceKind kind,
                                 const std::function<void()>& prepare) {
  Suspend();
  prepare();
  ResetPosition();
  stepX_ = stepY_ = kWaveFirstStep;
  displacement_ = std::make_unique<CDisplacement>(source_, settings, kind);
  RequestPriority(platform::kPriorityIdle);
  ResumeWorker();
}

void CWavePreviewThread::ComputePixel() {
  // Before the first Restart there is no displacement yet, and blocks may reach past the right or
  // bottom edge.
  if (displacement_ == nullptr || workAlpha_ == nullptr || x_ >= displacement_->Width() ||
      row_ >= displacement_->Height())
    return;
  uint8_t* pixel = rowPixels_ + 3 * static_cast<size_t>(x_);
  // A point with nothing of the source near stays black.
  std::memset(pixel, 0, 3);
  displacement_->Pixel(x_, row_, pixel, workAlpha_ + alphaIndex_);
}

void CWavePreviewThread::OnRowDone(int) {
  if (row_ % 10 != 0 || progress_ == nullptr) return;
  const int row = row_;
  // The row is captured by value because the worker moves on; the QPointer turns null if the bar
  // is destroyed first.
  QMetaObject::invokeMethod(progress_, [bar = progress_, row] { if (bar) bar->SetPos(row); }, Qt::QueuedConnection);
}

void CWavePreviewThread::OnDone() {
  if (progress_ == nullptr) return;
  QMetaObject::invokeMethod(progress_, [bar = progress_] { if (bar) bar->StartFade(); }, Qt::QueuedConnection);
}
