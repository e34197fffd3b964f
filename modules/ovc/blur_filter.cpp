// The box blur of the Blur and Drop Shadow commands. The window sums are kept as running column sums
// down the rows and prefix sums across them, which gives exactly the integer means of a direct sum over
// every window cell at a cost that does not grow with the window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_pixels.h"
#include "picture/progress_report.h"

namespace {

// Per source column, over the rows of the current window: alpha sum, count of cells with alpha above 0
// and the colour sums of those cells.
struct ColumnSums {
  std::vector<int32_t> alpha, count, blue, green, red;
  explicit ColumnSums(int width) : alpha(width), count(width), blue(width), green(width), red(width) {}

  void AddRow(const CPicture* source, int y, int sign) {
    const uint8_t* pixel = source->GetRow(y);
    const uint8_t* plane = source->GetAlphaPlane();
    const uint8_t* alphaRow = plane != nullptr ? plane + static_cast<size_t>(y) * source->GetWidth() : nullptr;
    const int width = source->GetWidth();
    for (int x = 0; x < width; ++x, pixel += 3) {
      const int a = alphaRow != nullptr ? alphaRow[x] : 255;
      if (a == 0) continue;
      alpha[x] += sign * a;
      count[x] += sign;
      blue[x] += sign * pixel[0];
      green[x] += sign * pixel[1];
      red[x] += sign * pixel[2];
    }
  }
};

// Prefix sums across the columns: entry x + 1 holds the sum of columns 0..x.
struct RowPrefix {
  std::vector<int64_t> alpha, count, blue, green, red;
  explicit RowPrefix(int width) : alpha(width + 1), count(width + 1), blue(width + 1), green(width + 1), red(width + 1) {}

  void Build(const ColumnSums& sums) {
    for (size_t x = 0; x < sums.alpha.size(); ++x) {
      alpha[x + 1] = alpha[x] + sums.alpha[x];
      count[x + 1] = count[x] + sums.count[x];
      blue[x + 1] = blue[x] + sums.blue[x];
      green[x + 1] = green[x] + sums.green[x];
      red[x + 1] = red[x] + sums.red[x];
    }
  }
};

}  // namespace

OvcResult BlurPicture(const CPicture* source, CPicture* result, int horizontal, int vertical,
                      const ProgressOps* progress) {
  if (source == nullptr || result == nullptr || !source->HasPixels()) return OvcResult::kNoMemory;
  const int h = std::max(horizontal, 0);
  const int v = std::max(vertical, 0);
  const int sourceWidth = source->GetWidth();
  const int sourceHeight = source->GetHeight();
  const int64_t width64 = sourceWidth + 2 * static_cast<int64_t>(h);
  const int64_t height64 = sourceHeight + 2 * static_cast<int64_t>(v);
  if (width64 >= kMaxPictureSide || height64 >= kMaxPictureSide) return OvcResult::kTooLarge;
  const int width = static_cast<int>(width64);
  const int height = static_cast<int>(height64);
  if (!MakeBlankResult(result, width, height)) return OvcResult::kNoMemory;

  const int halfH = h / 2;
  const int halfV = v / 2;
  const int64_t cells = static_cast<int64_t>(2 * halfH + 1) * (2 * halfV + 1);
  ColumnSums columns(sourceWidth);
  RowPrefix prefix(sourceWidth);
  ReportRange(progress, 0, sourceHeight);
  for (int i = 0; i < height; ++i) {
    if (i % 10 == 0 && ReportStep(progress, i) == 0) return OvcResult::kCancelled;
    // The window of row i covers source rows i - v - halfV .. i - v + halfV: one row enters, one leaves.
    const int entering = i - v + halfV;
    const int leaving = i - v - halfV - 1;
    if (entering >= 0 && entering < sourceHeight) columns.AddRow(source, entering, 1);
    if (leaving >= 0 && leaving < sourceHeight) columns.AddRow(source, leaving, -1);
    if (entering < 0 || leaving >= sourceHeight - 1) continue;  // no source row in the window
    prefix.Build(columns);
    uint8_t* pixel = result->GetRow(i);
    uint8_t* alpha = result->GetAlphaRow(i);
    for (int k = 0; k < width; ++k) {
      const int left = std::max(k - h - halfH, 0);
      const int right = std::min(k - h + halfH, sourceWidth - 1);
      if (left > right) continue;
      const int64_t a = (prefix.alpha[right + 1] - prefix.alpha[left]) / cells;
      if (a == 0) continue;
      const int64_t count = prefix.count[right + 1] - prefix.count[left];
      pixel[3 * k] = static_cast<uint8_t>((prefix.blue[right + 1] - prefix.blue[left]) / count);
      pixel[3 * k + 1] = static_cast<uint8_t>((prefix.green[right + 1] - prefix.green[left]) / count);
      pixel[3 * k + 2] = static_cast<uint8_t>((prefix.red[right + 1] - prefix.red[left]) / count);
      alpha[k] = static_cast<uint8_t>(a);
    }
  }
  return OvcResult::kDone;
}
