// Checks for operations that split their rows over threads: the same result on any thread count, and a
// stop that ends every thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "include/progress_ops.h"
#include "picture/picture.h"
#include "platform/row_bands.h"
#include "testsupport/picture_fixtures.h"

namespace testsupport {

// A picture large enough for split operations to use every thread: the pattern of FillPattern.
inline bool FillSplitPicture(CPicture& picture, bool alpha = false) { return FillPattern(picture, 700, 420, alpha); }

// Runs `operation` on copies of `start` with 1, 2 and 8 threads; the results must be the same picture.
inline ::testing::AssertionResult SameOnEveryThreadCount(const CPicture& start,
                                                         const std::function<void(CPicture&)>& operation) {
  CPicture single;
  single.Copy(&start);
  platform::SetRowBandThreads(1);
  operation(single);
  for (int threads : {2, 8}) {
    CPicture split;
    split.Copy(&start);
    platform::SetRowBandThreads(threads);
    operation(split);
    if (!SamePixels(single, split)) {
      platform::SetRowBandThreads(0);
      return ::testing::AssertionFailure() << "differs on " << threads << " threads";
    }
  }
  platform::SetRowBandThreads(0);
  return ::testing::AssertionSuccess();
}

// Progress whose steps answer 0 (stop) from the second step on, counting the steps.
struct StoppingProgress {
  static inline std::atomic<int> steps{0};
  static int Step(int) { return ++steps < 2 ? 1 : 0; }
  static void Range(int, int) {}
  static void Text(const char*, const char*) {}
  ProgressOps ops{Range, Step, Text};
  StoppingProgress() { steps = 0; }
};

// Runs `operation` on 8 threads with a progress that stops it at its second step: it must answer `stopped`
// with some rows of `start` untouched and no step after the one that stopped it.
inline ::testing::AssertionResult StopsOnEveryThread(const CPicture& start,
                                                     const std::function<int(CPicture&, const ProgressOps*)>& operation,
                                                     int stopped = 0) {
  CPicture picture;
  picture.Copy(&start);
  platform::SetRowBandThreads(8);
  StoppingProgress progress;
  const int result = operation(picture, &progress.ops);
  platform::SetRowBandThreads(0);
  if (result != stopped) return ::testing::AssertionFailure() << "answered " << result;
  if (progress.steps != 2) return ::testing::AssertionFailure() << progress.steps << " steps";
  int untouched = 0;
  for (int y = 0; y < start.GetHeight(); ++y)
    untouched += std::equal(start.GetRow(y), start.GetRow(y) + 3 * start.GetWidth(), picture.GetRow(y)) ? 1 : 0;
  if (untouched == 0) return ::testing::AssertionFailure() << "every row was done";
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
