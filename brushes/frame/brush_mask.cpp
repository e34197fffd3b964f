#include "brushes/frame/brush_mask.h"

#include <algorithm>
#include <cmath>
#include <new>

bool BrushMask::Alloc(int width, int height, int count) {
  if (width == width_ && height == height_ && count == PlaneCount()) return true;
  Free();
  if (width < 1 || height < 1 || count < 1) return false;
  try {
    // Each plane is made in its place: no plane is built first and then copied, which would double the peak.
    planes_.resize(static_cast<size_t>(count));
    for (std::vector<uint8_t>& plane : planes_) plane.resize(static_cast<size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    planes_.clear();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void BrushMask::Free() {
  planes_.clear();
  planes_.shrink_to_fit();
  width_ = height_ = 0;
  currentPlane = 0;
}

bool BrushMask::BuildRound(int width, int height, int transparencyPercent, int fuzzinessPercent) {
  if (kind == kSoftRound && width == width_ && height == height_ && transparencyPercent == transparency &&
      fuzzinessPercent == fuzziness && PlaneCount() == 1)
    return false;
  kind = kSoftRound;
  transparency = transparencyPercent;
  fuzziness = fuzzinessPercent;
  currentPlane = 0;
  if (!Alloc(width, height, 1)) return true;
  uint8_t* plane = Plane(0);
  std::fill(plane, plane + static_cast<size_t>(width) * height, 0);

  const double radius = std::min(width, height) * 0.5;
  const double inner = (100 - fuzzinessPercent) * 0.01 * radius;
  const double slope = 255.0 / (radius - inner);  // infinite without fuzziness: the ramp is never reached
  const int halfW = width / 2, halfH = height / 2;
  auto put = [&](int x, int y, uint8_t value) {
    if (x >= 0 && y >= 0 && x < width && y < height) plane[static_cast<size_t>(y) * width + x] = value;
  };
  for (int i = 0; i <= halfH; ++i)
    for (int j = 0; j <= halfW; ++j) {
      const double d = std::sqrt(static_cast<double>((halfH - i) * (halfH - i) + (halfW - j) * (halfW - j)));
      if (d >= radius) continue;
      double v = d <= inner ? 255.0 : 255.0 - (d - inner) * slope;
      v = v * (100 - transparencyPercent) * 0.01;
      const auto byte = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      put(j, i, byte);
      put(width - 1 - j, i, byte);
      put(j, height - 1 - i, byte);
      put(width - 1 - j, height - 1 - i, byte);
    }
  return true;
}
