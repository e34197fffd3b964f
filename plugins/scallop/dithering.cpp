// Decrease Color Depth and the three dithering filters: passes that swap pairs of nearby pixels of close
// colours, so that the borders between flat areas of a reduced picture break up.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/color_reduction.h"
#include "picture/picture.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/scallop/scallop_filters.h"

namespace {

// Red tolerates twice and blue four times the green difference.
bool Close(const uint8_t* p, const uint8_t* q, int threshold) {
  // With threshold 8, red may differ by 16, green by 8 and blue by 32, limits included. At
  // threshold 0 only equal colours pass, and swapping those changes nothing.
  return std::abs(p[2] - q[2]) <= 2 * threshold && std::abs(p[1] - q[1]) <= threshold &&
         std::abs(p[0] - q[0]) <= 4 * threshold;
}

// Whole pixels trade places, so the passes built on this move colours around but never create new
// ones.
void SwapIfClose(uint8_t* p, uint8_t* q, int threshold) {
  if (Close(p, q, threshold)) std::swap_ranges(p, p + 3, q);
}

int RowPass(CPicture* picture, const WorkRect& rect, int threshold) {
  ForwardSetRange(rect.top, rect.bottom);
  for (int y = rect.top; y < rect.bottom; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    uint8_t* row = picture->GetRow(y);
    // Odd rows start one pixel later, which staggers the pairs like bricks: with rect.left 0, row
    // 0 pairs (0,1) and (2,3), row 1 pairs (1,2) and (3,4). The step of 2 puts a pixel in at most
    // one pair per pass.
    const int start = rect.left + (y & 1);
    if (start >= rect.right - 1) continue;
    for (int x = start; x + 1 < rect.right; x += 2) SwapIfClose(row + 3 * x, row + 3 * (x + 1), threshold);
  }
  return 1;
}

int ColumnPass(CPicture* picture, const WorkRect& rect, int threshold) {
  ForwardSetRange(rect.left, rect.right);
  // Column by column in the order of the pass, each column's pairs walked down its rows.
  for (int x = rect.left; x < rect.right; ++x) {
    if (x % 10 == 0 && !ForwardStep(x)) return 0;
    // The same stagger turned by a quarter: with rect.top 0, column 3 pairs rows (1,2) and (3,4).
    const int start = rect.top + (x & 1);
    for (int y = start; y + 1 < rect.bottom; y += 2)
      SwapIfClose(picture->GetRow(y) + 3 * x, picture->GetRow(y + 1) + 3 * x, threshold);
  }
  return 1;
}

}  // namespace

// Visits each position in turn, skips it on an even random number, and otherwise picks two random
// pixels from the factor x factor block that starts there, swapping them if close. Work is done in
// place, so a pixel may move several times and a stop keeps the swaps already made.
int OrvexDither(CPicture* picture, const WorkRect& rect, int factor, int threshold) {
  ForwardText("Computing Orvex Dithering...");
  ForwardSetRange(rect.top, rect.bottom);
  const int width = picture->GetWidth(), height = picture->GetHeight();
  for (int y = rect.top; y < rect.bottom - factor; ++y) {
    if (y % 10 == 0 && !ForwardStep(y)) return 0;
    // Ending factor short keeps the block inside the rectangle: with right 100 and factor 3, x
    // reaches 96 and a picked pixel at most 98. A rectangle no wider or higher than factor is left
    // unchanged.
    for (int x = rect.left; x < rect.right - factor; ++x) {
      if ((std::rand() & 1) == 0) continue;
      int x1 = x, y1 = y, x2 = x, y2 = y;
      // A factor of 0 would divide by zero in the remainders below; both points then stay on the
      // same pixel.
      if (factor > 0) {
        // Separate declarations fix the order of the four draws, so the same seed gives the same
        // picture.
        const int a = std::rand(), b = std::rand(), c = std::rand(), d = std::rand();
        x1 = x + a % factor;
        y1 = y + b % factor;
        x2 = x + c % factor;
        y2 = y + d % factor;
      }
      if (x1 >= width || y1 >= height || x2 >= width || y2 >= height) continue;
      SwapIfClose(picture->GetRow(y1) + 3 * x1, picture->GetRow(y2) + 3 * x2, threshold);
    }
  }
  return 1;
}

int LinearDitherRows(CPicture* picture, const WorkRect& rect, int threshold) {
  ForwardText("Computing Horizontal Dithering...");
  return RowPass(picture, rect, threshold);
}

int LinearDitherColumns(CPicture* picture, const WorkRect& rect, int threshold) {
  ForwardText("Computing Horizontal Dithering...");
  return ColumnPass(picture, rect, threshold);
}

int Matrix2x2Dither(CPicture* picture, const WorkRect& rect, int threshold) {
  ForwardText("Computing 2x2 Matrix...");
  // The column pass works on the result of the row pass, so a pixel can end up one step away in
  // both directions. A stopped row pass skips it.
  return RowPass(picture, rect, threshold) && ColumnPass(picture, rect, threshold) ? 1 : 0;
}

int DecreaseColorDepthRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const int colors = TruncatedParameter(params, 1);
  if (colors <= 0) return 1;
  // A negative threshold would let no pair pass as close, so the sign is dropped.
  const int factor = AbsParameter(params, 3);
  const int threshold = AbsParameter(params, 4);
  CPicture* destination = RunDestination();
  CPicture work;
  // Reduction and dithering run on this copy, and the destination is written only by the final row
  // loop.
  if (!work.Copy(destination)) return 1;
  const int mode = OptionValue(params, 1) ? kMapNearest : kMapDiffuseError;
  // A reduction the user stopped leaves the picture as it was.
  if (!ReduceColors(&work, rect.left, rect.top, rect.right, rect.bottom, colors, mode, &ForwardProgressOps))
    return 0;
  // The chosen dithers run in this order, each on the result of the one before. They come after
  // the reduction because they break up the borders it creates, and as they only swap pixels they
  // add no colours.
  if (OptionValue(params, 3)) OrvexDither(&work, rect, factor, threshold);
  if (OptionValue(params, 4)) LinearDitherRows(&work, rect, threshold);
  if (OptionValue(params, 5)) LinearDitherColumns(&work, rect, threshold);
  if (OptionValue(params, 6)) Matrix2x2Dither(&work, rect, threshold);
  // Whole rows go back, so pixels beside the rectangle are also taken from work.
  for (int y = rect.top; y < rect.bottom; ++y)
    std::memcpy(destination->GetRow(y), work.GetRow(y), 3 * static_cast<size_t>(work.GetWidth()));
  return 1;
}

int OrvexDitheringRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  // Factor and threshold sit in slots 2 and 3 here, but in 3 and 4 for Decrease Color Depth.
  return OrvexDither(RunDestination(), rect, AbsParameter(params, 2), AbsParameter(params, 3));
}

int LinearDitheringRun(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  const int threshold = AbsParameter(params, 2);
  // With both options on, the columns are dithered after the rows and on their result.
  if (OptionValue(params, 2)) LinearDitherRows(RunDestination(), rect, threshold);
  if (OptionValue(params, 3)) LinearDitherColumns(RunDestination(), rect, threshold);
  return 1;
}

int Matrix2x2Run(const FilterParams* params) {
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  return Matrix2x2Dither(RunDestination(), rect, AbsParameter(params, 2));
}
