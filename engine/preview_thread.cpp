/*
 * Computes a picture in passes of shrinking blocks. Advance handles one block: ComputePixel writes
 * its top-left pixel, which is then spread over the block, and FinishPass shrinks the step once a
 * pass has ended. Run repeats this on the worker thread, RunPass on the caller's. Both use the
 * same position and step members, so these may be changed only while the worker is halted.
 */
#include "engine/preview_thread.h"

#include <algorithm>
#include <cstring>

CPreviewThread::CPreviewThread(CPicture* work, CPreviewView* view) : work_(work), view_(view) {
  width_ = work_->GetWidth();
  height_ = work_->GetHeight();
  workAlpha_ = work_->GetAlphaPlane();
  rowPixels_ = height_ > 0 ? work_->GetRow(0) : nullptr;
}

CPreviewThread::~CPreviewThread() { Stop(); }

void CPreviewThread::ResetPosition() {
  x_ = row_ = alphaIndex_ = 0;
  stepX_ = stepY_ = kFirstStep;
  width_ = work_->GetWidth();
  height_ = work_->GetHeight();
  workAlpha_ = work_->GetAlphaPlane();
  rowPixels_ = height_ > 0 ? work_->GetRow(0) : nullptr;
}

bool CPreviewThread::Advance() {
  // An empty picture ends each pass at once; with no rows, rowPixels_ is null and must not be
  // written.
  if (width_ <= 0 || height_ <= 0) return true;
  ComputePixel();
  // Fill the rest of the block's first row with the computed pixel.
  int blockEnd = std::min(x_ + stepX_, width_);
  for (int column = x_ + 1; column < blockEnd; ++column) std::memcpy(rowPixels_ + 3 * column, rowPixels_ + 3 * x_, 3);
  if (workAlpha_ != nullptr)
    std::fill(workAlpha_ + alphaIndex_ + 1, workAlpha_ + alphaIndex_ + (blockEnd - x_), workAlpha_[alphaIndex_]);
  x_ += stepX_;
  alphaIndex_ += stepX_;
  if (x_ < width_) return false;

  // End of a row of blocks: repeat the row down the block.
  int rowEnd = std::min(row_ + stepY_, height_);
  for (int copy = row_ + 1; copy < rowEnd; ++copy) {
    std::memcpy(work_->GetRow(copy), rowPixels_, 3u * width_);
    if (workAlpha_ != nullptr)
      std::memcpy(workAlpha_ + static_cast<size_t>(copy) * width_, workAlpha_ + static_cast<size_t>(row_) * width_,
                  width_);
  }
  // The offset counts pixels, not bytes, and names the first row of the finished row of blocks.
  OnRowDone(width_ * row_);
  row_ += stepY_;
  x_ = 0;
  alphaIndex_ = row_ * width_;
  if (row_ < height_) {
    rowPixels_ = work_->GetRow(row_);
    return false;
  }
  // Rewinds for the next pass but leaves the step alone; FinishPass changes that.
  row_ = x_ = alphaIndex_ = 0;
  rowPixels_ = work_->GetRow(0);
  return true;
}

int CPreviewThread::FinishPass() {
  int step = stepX_;
  stepX_ = std::max(stepX_ - 1, 1);
  stepY_ = std::max(stepY_ - 1, 1);
  return step;
}

int CPreviewThread::RunPass() {
  while (!Advance()) {
  }
  return FinishPass();
}

void CPreviewThread::DrawPreview() {
  if (view_ != nullptr) view_->DrawPreviewPass(*work_);
}

void CPreviewThread::Run() {
  // Created idle: the first restart sets the work and lets the worker go.
  if (!Park()) return;
  while (SafePoint()) {
    if (!Advance()) continue;
    // This is the step before shrinking, so 1 means that the full-resolution pass has just ended.
    int step = FinishPass();
    DrawPreview();
    if (step == 1) {
      OnDone();
      if (!Park()) return;
    }
  }
}
