/*
 * Runs the preview's progressive passes over one stored iteration state a pixel. A restart parks
 * the worker, settles which states may stay, and then either repaints from them at once or sends
 * the worker through its passes again, where ComputePixel continues each state from where it
 * stopped. Parameters, region and palette are shared with the worker without a lock of their own,
 * so a restart replaces them only after Suspend.
 */
#include "modules/mandrel/fractal_preview.h"

#include "platform/thread_priority.h"

namespace {
// A state not computed yet: no iterations and colour index 0, as the records start.
constexpr FractalPixelState kClearState{0, 0, 0, 0};
}  // namespace

CFractalPreviewThread::CFractalPreviewThread(CPicture* work, CPreviewView* view, std::function<void()> done)
    : CPreviewThread(work, view), onDone_(std::move(done)) {
  states_.assign(static_cast<size_t>(work->GetWidth()) * work->GetHeight(), kClearState);
  palette_ = FractalPalette(&params_);
}

// The worker has to stop here, before the states and the palette its overrides read are destroyed.
CFractalPreviewThread::~CFractalPreviewThread() { Stop(); }

void CFractalPreviewThread::TakeRegion() {
  rect_ = ComputeViewRect(params_.Left, params_.Top, params_.Right, params_.Bottom, params_.Zoom);
}

const uint8_t* CFractalPreviewThread::ColourOf(const FractalPixelState& state) const {
  if (state.iterations == params_.K) return infinity_;
  return palette_[state.colorIndex < palette_.size() ? state.colorIndex : 0].data();
}

bool CFractalPreviewThread::Restart(const FractalParams& params, bool coloursOnly, bool iterations) {
  // The worker starts parked; the first restart has nothing to keep.
  if (!started_) {
    started_ = true;
    Start(platform::kPriorityIdle);
    coloursOnly = iterations = false;
  }
  Suspend();
  // Stored colour indexes were wrapped by the old palette size, so they do not fit another one.
  if (params.nColors != params_.nColors) coloursOnly = false;
  // A state already past the lower limit cannot equal K, so it would miss the infinity colour.
  if (params.K < params_.K) iterations = false;
  params_ = params;
  palette_ = FractalPalette(&params_);
  infinity_[0] = params_.infinity[2], infinity_[1] = params_.infinity[1], infinity_[2] = params_.infinity[0];
  if (!coloursOnly && !iterations) {
    TakeRegion();
    std::fill(states_.begin(), states_.end(), kClearState);
  }
  const int width = work_->GetWidth(), height = work_->GetHeight();
  dx_ = (rect_.xmax - rect_.xmin) / width;
  dy_ = (rect_.ymax - rect_.ymin) / height;
  if (coloursOnly) {
    Recolour();
    DrawPreview();
    // A preview that had not finished goes on with its passes; the states it has are kept.
    if (IsDone()) return false;
  }
  ResetPosition();
  stepX_ = stepY_ = kFractalFirstStep;
  // Cleared before the worker wakes; clearing it afterwards could wipe out the worker's own report
  // that it is done.
  done_.store(false, std::memory_order_release);
  RequestPriority(platform::kPriorityIdle);
  ResumeWorker();
  return true;
}

void CFractalPreviewThread::Recolour() {
  const int width = work_->GetWidth(), height = work_->GetHeight();
  for (int y = 0; y < height; ++y) {
    uint8_t* pixel = work_->GetRow(y);
    const FractalPixelState* state = states_.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x, pixel += 3) {
      const uint8_t* colour = ColourOf(state[x]);
      pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
    }
  }
}

void CFractalPreviewThread::Hold() { Suspend(); }

void CFractalPreviewThread::Release() {
  // A finished worker stays parked: waking it would run its last pass again.
  if (!IsDone()) ResumeWorker();
}

void CFractalPreviewThread::ComputePixel() {
  FractalPixelState& state = states_[static_cast<size_t>(row_) * width_ + x_];
  double cRe, cIm;
  FractalPixelState start{1, 0, 0, 0};
  FractalStart(params_, rect_.xmin + x_ * dx_, rect_.ymin + row_ * dy_, &start, &cRe, &cIm);
  // FractalStart runs for a kept state too, because c is not stored; only its z0 goes unused then.
  if (state.iterations == 0) state = start;
  IterateFractal(&state, cRe, cIm, params_.K, params_.nColors);
  const uint8_t* colour = ColourOf(state);
  uint8_t* pixel = rowPixels_ + 3 * x_;
  pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
}

void CFractalPreviewThread::OnDone() {
  done_.store(true, std::memory_order_release);
  if (onDone_) onDone_();
}
