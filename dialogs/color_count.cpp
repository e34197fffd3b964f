/*
 * Finds how many different colours a picture holds by sorting instead of hashing, at a cost of
 * four bytes a pixel for the table.
 */
#include "dialogs/color_count.h"

#include <algorithm>
#include <new>
#include <vector>

#include "picture/picture.h"
#include "picture/progress_report.h"

int64_t MaximumColorCount(int bitCount) { return int64_t{1} << std::clamp(bitCount, 0, 24); }

int64_t CountUniqueColors(const CPicture& picture, const ProgressOps* progress) {
  if (!picture.HasPixels()) return 0;
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  // The cast comes before the product, so a large picture is multiplied in size_t and not in int.
  const size_t n = static_cast<size_t>(width) * height;
  std::vector<uint32_t> values;
  try {
    values.resize(n);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  ReportRange(progress, 0, height);
  ReportText(progress, "Referencing colors...");
  uint32_t* out = values.data();
  for (int y = 0; y < height; ++y) {
    if (y % 10 == 0) ReportStep(progress, y);
    const uint8_t* pixel = picture.GetRow(y);
    for (int x = 0; x < width; ++x, pixel += 3) *out++ = pixel[0] * 65536u + pixel[1] * 256u + pixel[2];
  }
  ReportText(progress, "Sorting colors table...");
  std::sort(values.begin(), values.end());
  ReportRange(progress, 0, static_cast<int>(std::min<size_t>(n, INT32_MAX)));
  ReportText(progress, "Counting colors...");
  int64_t runs = 0;
  for (size_t i = 0; i < n; ++i) {
    // The first value opens a run without looking at a predecessor. Steps are reported only on
    // repeated values, so a multiple of 640 that starts a new colour passes silently.
    if (i == 0 || values[i] != values[i - 1]) ++runs;
    else if (i % 640 == 0) ReportStep(progress, static_cast<int>(i));
  }
  return runs;
}
