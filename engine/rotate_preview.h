// Live preview of a rotation: the fixed-point form of the turn, computed progressively into the view, with
// each work pixel's source looked up once per restart.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/preview_thread.h"

class CSelection;

class CRotatePreviewThread : public CPreviewThread {
 public:
  // `work` is the view's picture; `source` the unturned picture at preview size.
  CRotatePreviewThread(CPicture* work, CPreviewView* view, const CPicture* source);
  ~CRotatePreviewThread() override;

  // Halts the worker, takes the new settings, clears the cache and starts again from 10 x 10 blocks.
  void Restart(int angle, int centerX, int centerY, const uint8_t* background, int repeat, const CSelection* mask);

 protected:
  void ComputePixel() override;

 private:
  const uint8_t* SourceFor(int x, int y) const;

  const CPicture* source_;
  int centerX_ = 0;
  int centerY_ = 0;
  uint8_t background_[3] = {0, 0, 0};
  int cos256_ = 256;
  int sin256_ = 0;
  std::vector<const uint8_t*> cache_;  // per work pixel; null = not computed yet
  int repeat_ = 0;
  const CSelection* mask_ = nullptr;
};
