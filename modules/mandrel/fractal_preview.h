// The fractal window's live preview: a progressive worker that keeps each preview pixel's iteration state,
// so that new colours recolour at once and a raised iteration limit continues where the pixels stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/preview_thread.h"
#include "modules/mandrel/fractal_compute.h"

class CFractalPreviewThread : public CPreviewThread {
 public:
  static constexpr int kFractalFirstStep = 5;
  // The most a preview may take: larger sizes are refused.
  static constexpr uint64_t kMaxBytes = uint64_t{512} << 20;

  // The memory a preview of the size takes: its picture and one iteration state a pixel.
  static uint64_t BytesFor(int width, int height) {
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * (3 + sizeof(FractalPixelState));
  }

  // `work` is the preview picture the view shows; `done` is called on the worker when the last pass ends.
  CFractalPreviewThread(CPicture* work, CPreviewView* view, std::function<void()> done = {});
  ~CFractalPreviewThread() override;

  // Takes the new parameters and lets the worker go on (the caller holds the module's restart lock).
  // `coloursOnly` keeps region and pixel states and recolours; `iterations` keeps them and continues. The
  // first is dropped when the palette size changes, the second when the limit goes down. Answers whether
  // the worker was set going (a finished preview recoloured needs no work).
  bool Restart(const FractalParams& params, bool coloursOnly, bool iterations);
  // Holds the worker at a safe point while the caller uses the preview picture, and lets it go on.
  void Hold();
  void Release();
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  const FractalParams& Params() const { return params_; }

 protected:
  void ComputePixel() override;
  void OnDone() override;

 private:
  void TakeRegion();
  void Recolour();
  const uint8_t* ColourOf(const FractalPixelState& state) const;

  FractalParams params_;
  FractalRect rect_{};
  FractalPaletteEntries palette_;
  uint8_t infinity_[3] = {0, 0, 0};  // blue, green, red
  double dx_ = 0, dy_ = 0;
  bool started_ = false;
  std::vector<FractalPixelState> states_;
  std::atomic<bool> done_{false};
  std::function<void()> onDone_;
};
