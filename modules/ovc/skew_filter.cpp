// Skew: a horizontal shear by one angle, then a vertical shear by the other, each widening the picture
// so that the sheared content fits.
#include <algorithm>
#include <cmath>

#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_pixels.h"
#include "picture/progress_report.h"

namespace {

// The shear factor of an angle: 90 degrees gives almost 0.
float ShearFactor(int angle) { return std::cos(static_cast<float>(angle) * 3.1415f * 0.0055555557f); }

// Shears the source along x (or along y with `vertical`) into the result. Rows of the result are steps
// of the progress.
OvcResult Shear(const CPicture* source, CPicture* result, int angle, bool vertical, const ProgressOps* progress,
                int* stepBase) {
  const float c = ShearFactor(angle);
  const int w0 = source->GetWidth();
  const int h0 = source->GetHeight();
  const float across = static_cast<float>(vertical ? w0 : h0) * c;  // the shift of the far edge
  const float extent = static_cast<float>(vertical ? h0 : w0);
  const float low = std::min({0.0f, across, extent + across});
  const float high = std::max({extent, across, extent + across});
  const double grown = std::trunc(static_cast<double>(high) - static_cast<double>(low));
  if (grown >= kMaxPictureSide) return OvcResult::kTooLarge;
  const int width = vertical ? w0 : static_cast<int>(grown);
  const int height = vertical ? static_cast<int>(grown) : h0;
  if (!MakeBlankResult(result, width, height)) return OvcResult::kNoMemory;
  const SourcePlanes planes(source);
  for (int y = 0; y < height; ++y) {
    if ((*stepBase + y) % 10 == 0 && ReportStep(progress, *stepBase + y) == 0) return OvcResult::kCancelled;
    uint8_t* pixel = result->GetRow(y);
    uint8_t* alpha = result->GetAlphaRow(y);
    for (int x = 0; x < width; ++x, pixel += 3) {
      float sx = static_cast<float>(x);
      float sy = static_cast<float>(y);
      if (vertical)
        sy = static_cast<float>(y) + low - static_cast<float>(x) * c;
      else
        sx = static_cast<float>(x) + low - static_cast<float>(y) * c;
      SampleAt(planes, sx, sy, pixel, alpha + x);
    }
  }
  *stepBase += height;
  return OvcResult::kDone;
}

}  // namespace

OvcResult SkewPicture(const CPicture* source, CPicture* result, int horizontalAngle, int verticalAngle,
                      const ProgressOps* progress) {
  if (source == nullptr || result == nullptr || !source->HasPixels()) return OvcResult::kNoMemory;
  CPicture sheared;
  int steps = 0;
  ReportRange(progress, 0, 2 * source->GetHeight());
  const OvcResult first = Shear(source, &sheared, horizontalAngle, false, progress, &steps);
  if (first != OvcResult::kDone) return first;
  return Shear(&sheared, result, verticalAngle, true, progress, &steps);
}
