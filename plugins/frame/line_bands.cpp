#include "plugins/frame/line_bands.h"

#include <algorithm>
#include <numeric>

#include "platform/row_bands.h"

namespace {

// Lines of a band when no step divides the walk: enough pixels for a band to outweigh taking it.
constexpr long long kUnsteppedBandPixels = 1 << 16;
// Fewest lines in a band of lines that cross the rows, when threads share them: 64 columns of 3 bytes span
// three cache lines, so that neighbouring bands meet in one line of every row at most.
constexpr long long kCrossingBandLines = 64;

}  // namespace

bool ForEachLine(const LineWalk& walk, const std::function<void(int position)>& line, int* stoppedAt) {
  if (walk.stride < 1 || walk.end <= walk.first) return true;
  const long long count = (walk.end - walk.first + walk.stride - 1) / walk.stride;
  const auto position = [&](long long k) { return static_cast<int>(walk.first + walk.stride * k); };
  // Lines that take a step recur every `period` lines from `firstStepped`; bands run from one to the next,
  // so that one thread asks exactly the steps of a plain loop. The grid starts one period before the first
  // stepped line when that is not line 0.
  const bool steps = walk.stepEvery > 0 && walk.progress != nullptr && walk.progress->Step != nullptr;
  long long period = 0, firstStepped = -1;
  if (steps) {
    period = walk.stepEvery / std::gcd(walk.stride, static_cast<long long>(walk.stepEvery));
    for (long long k = 0; k < std::min(period, count) && firstStepped < 0; ++k)
      if ((walk.first + walk.stride * k) % walk.stepEvery == walk.stepPhase) firstStepped = k;
  }
  if (firstStepped < 0) {
    const long long pixels = std::max<long long>(1, static_cast<long long>(walk.pixelsPerLine));
    const long long fewest = walk.crossRows ? kCrossingBandLines : 1;
    const int bandLines = static_cast<int>(std::clamp(kUnsteppedBandPixels / pixels, fewest, 64LL));
    return platform::RunRowBands(static_cast<int>(count), bandLines, walk.pixelsPerLine, [&](int first, int end) {
      for (int k = first; k < end; ++k) line(position(k));
    });
  }
  const long long grid = firstStepped > 0 ? firstStepped - period : 0;
  const bool widen = walk.crossRows && walk.pixelsPerLine > 0 && platform::RowBandThreads() > 1;
  const long long bandLines = widen ? period * ((kCrossingBandLines + period - 1) / period) : period;
  return platform::RunRowBands(
      static_cast<int>(count - grid), static_cast<int>(bandLines), walk.pixelsPerLine,
      [&](int first, int end) {
        for (long long k = std::max(grid + first, 0LL); k < grid + end; ++k) line(position(k));
      },
      [&](int linesDone) {
        const long long k = grid + linesDone;
        if (k < 0) return true;
        const int at = position(std::min(k, count - 1));
        if (walk.progress->Step(at) != 0) return true;
        if (stoppedAt) *stoppedAt = at;
        return false;
      });
}
