// Progressive preview worker: computes a picture from coarse to fine, one pass of blocks at a time.
//
// The first pass computes one pixel in every 10 x 10 block and fills the block with it; each further pass
// uses blocks one pixel smaller, the last computes every pixel. After each pass the preview view is told;
// after the full-resolution pass the worker parks until the next restart.
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "platform/worker_thread.h"

// Where a preview shows its passes (the picture view of a dialog).
class CPreviewView {
 public:
  virtual ~CPreviewView() = default;
  // Called on the worker thread after each pass. The worker does not write the picture during the call, so
  // the view copies what it shows here and paints it later on its own thread.
  virtual void DrawPreviewPass(const CPicture& work) = 0;
};

class CPreviewThread : public platform::CWorkerThread {
 public:
  static constexpr int kFirstStep = 10;

  CPreviewThread(CPicture* work, CPreviewView* view);
  ~CPreviewThread() override;

  // Halts the worker at its next safe point (settings may then change) and lets it go on.
  void Suspend() { Pause(); }
  void ResumeWorker() { Resume(); }

  // Computes the next block and advances the position; true when that ended a pass. Public so that a pass
  // can be driven on the calling thread.
  bool Advance();
  // Runs the rest of the current pass on the calling thread; returns the block size it used.
  int RunPass();
  int StepX() const { return stepX_; }
  int StepY() const { return stepY_; }

 protected:
  virtual void ComputePixel() {}
  virtual void OnRowDone(int rowOffset) { (void)rowOffset; }
  virtual void OnDone() {}
  virtual void DrawPreview();

  // Back to the first pass with 10 x 10 blocks; the size is read again from the work picture.
  void ResetPosition();
  // Shared restart sequence of the derived classes: halt, change settings through `apply`, go on at idle.
  template <typename Apply>
  void RestartWith(Apply apply) {
    Suspend();
    ResetPosition();
    apply();
    RequestPriority(-15);
    ResumeWorker();
  }

  void Run() override;

 private:
  // Blocks of the next pass are one pixel smaller; answers the block size of the pass just finished.
  int FinishPass();

 protected:

  CPicture* work_;
  CPreviewView* view_;
  int x_ = 0;
  int row_ = 0;
  uint8_t* rowPixels_ = nullptr;
  int stepX_ = 1;
  int stepY_ = 1;
  int width_ = 0;
  int height_ = 0;
  uint8_t* workAlpha_ = nullptr;
  int alphaIndex_ = 0;
};
