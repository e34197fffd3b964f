/*
 * Turns a filter run's raw settings into whole numbers and a rectangle that pixel loops can use.
 * The rectangle and picture helpers read the request in progress through CurrentRequest(), so they
 * belong inside a run.
 */
#include "plugins/frame/run_helpers.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "plugins/frame/filter_frame.h"

int TruncateSafely(double value) {
  // Must come first: a NaN fails both comparisons below and would reach the cast.
  if (!std::isfinite(value)) return 0;
  if (value > 1e9) return 1000000000;
  if (value < -1e9) return -1000000000;
  return static_cast<int>(value);
}

int TruncatedParameter(const FilterParams* params, int index) {
  return TruncateSafely(ParameterValue(params, index));
}

int AbsParameter(const FilterParams* params, int index) { return std::abs(TruncatedParameter(params, index)); }

int ClipRect(int* left, int* top, int* right, int* bottom) {
  if (*left > *right) std::swap(*left, *right);
  if (*top > *bottom) std::swap(*top, *bottom);
  const FilterPictureOps* ops = CurrentRequest()->pictureOps;
  const int width = ops->Width();
  const int height = ops->Height();
  // A rectangle that only touches an edge passes and comes out empty: at width 100, columns 100 to
  // 120 become 100 to 100.
  if (width < *left || height < *top || *right < 0 || *bottom < 0) return 0;
  if (*right > width) *right = width;
  if (*bottom > height) *bottom = height;
  if (*left < 0) *left = 0;
  if (*top < 0) *top = 0;
  return 1;
}

bool ClippedWorkRect(const FilterParams* params, WorkRect* rect) {
  *rect = {params->left, params->top, params->right, params->bottom};
  return ClipRect(&rect->left, &rect->top, &rect->right, &rect->bottom) != 0;
}

CPicture* RunSource() { return CurrentRequest()->pixelOps->GetSource(); }
CPicture* RunDestination() { return CurrentRequest()->pixelOps->GetDestination(); }
