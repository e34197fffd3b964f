// Tint and Transparency: in-place changes of the colours or of the alpha plane.
#include <algorithm>

#include "engine/pixel_ops.h"
#include "modules/ovc/ovc_filters.h"
#include "picture/picture.h"
#include "picture/progress_report.h"

// Blends each pixel towards one colour by a strength derived from the transparency, or passes
// ScaleAlpha the percentage of alpha that is to remain.
void TintPicture(CPicture* picture, const uint8_t* bgr, int transparency, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  ReportRange(progress, 0, height);
  // Transparency 50 gives 50 * 255 / 100 = 127; 100 and above give 0, which leaves the pixels
  // alone, and negative values give 255.
  const int strength = static_cast<int>(std::clamp<int64_t>((100 - static_cast<int64_t>(transparency)) * 255 / 100, 0, 255));
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0) ReportStep(progress, y);
    if (strength == 0) continue;
    uint8_t* p = picture->GetRow(y);
    uint8_t* end = p + 3 * static_cast<size_t>(width);
    // Full strength copies the colour, because the blend below falls just short of it: from 0
    // towards 255 it gives 254.
    if (strength == 255) {
      for (; p < end; p += 3) p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
      continue;
    }
    for (; p < end; p += 3) {
      for (int c = 0; c < 3; ++c) {
        const int value = (65536 * p[c] + 256 * strength * (bgr[c] - p[c])) >> 16;
        p[c] = static_cast<uint8_t>(std::min(value, 255));
      }
    }
  }
}

int ApplyTransparency(CPicture* picture, int amount, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels() || !picture->CreateAlpha()) return 0;
  // 64 bits keep the subtraction from overflowing on extreme amounts; an amount of 30 becomes 70
  // percent.
  const int64_t percent = 100 - static_cast<int64_t>(amount);
  return ScaleAlpha(picture, static_cast<int>(std::clamp<int64_t>(percent, -1000000, 1000000)), progress);
}
