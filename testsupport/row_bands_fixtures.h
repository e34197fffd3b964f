// Checks for operations that split their rows over threads: the same result on any thread count, and a
// stop that ends every thread.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>

#include "include/progress_ops.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "platform/row_bands.h"
#include "testsupport/picture_fixtures.h"

namespace testsupport {

// A picture large enough for split operations over its rows to use 8 threads: the pattern of FillPattern.
inline constexpr int kSplitWidth = 1750;
inline constexpr int kSplitHeight = 1050;
inline bool FillSplitPicture(CPicture& picture, bool alpha = false) {
  return FillPattern(picture, kSplitWidth, kSplitHeight, alpha);
}

// Whether a job over the rows of `picture` shares them among `threads` threads.
inline ::testing::AssertionResult SplitsInto(const CPicture& picture, int threads) {
  const int split = platform::RowBandThreadsFor(picture.GetHeight(), 1, static_cast<size_t>(picture.GetWidth()));
  if (split == threads) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << picture.GetWidth() << " x " << picture.GetHeight() << " splits " << split
                                       << " ways, not " << threads;
}

// The split picture and an elliptic selection over most of it, for operations that honour a mask.
struct SplitScene {
  CPicture picture;
  CSelection mask;
  bool Make() {
    if (!FillSplitPicture(picture) || !mask.Create(&picture)) return false;
    mask.AddEllipse(50, 25, 1625, 1000);
    return true;
  }
  // No mask, then the ellipse.
  std::array<const CSelection*, 2> Masks() const { return {nullptr, &mask}; }
};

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
    if (::testing::AssertionResult splits = SplitsInto(start, threads); !splits) {
      platform::SetRowBandThreads(0);
      return splits;
    }
    operation(split);
    if (!SamePixels(single, split)) {
      platform::SetRowBandThreads(0);
      return ::testing::AssertionFailure() << "differs on " << threads << " threads";
    }
  }
  platform::SetRowBandThreads(0);
  return ::testing::AssertionSuccess();
}

// Progress whose steps answer 0 (stop) from the `stopAt`-th step on, counting the steps.
struct StoppingProgress {
  static inline std::atomic<int> steps{0};
  static inline int stopAt = 1;
  static int Step(int) { return ++steps < stopAt ? 1 : 0; }
  static void Range(int, int) {}
  static void Text(const char*, const char*) {}
  ProgressOps ops{Range, Step, Text};
  explicit StoppingProgress(int stopAtStep) {
    steps = 0;
    stopAt = stopAtStep;
  }
};

// Runs `operation` on 8 threads with a progress that stops it at its first step (a split operation asks it
// before any band starts, whatever the threads do): it must answer `stopped`, with no step after the one
// that stopped it and the rows of `start` untouched. How the threads end a band once stopped is a matter of
// the row bands themselves.
inline ::testing::AssertionResult StopsOnEveryThread(const CPicture& start,
                                                     const std::function<int(CPicture&, const ProgressOps*)>& operation,
                                                     int stopped = 0) {
  CPicture picture;
  picture.Copy(&start);
  platform::SetRowBandThreads(8);
  StoppingProgress progress(1);
  const int result = operation(picture, &progress.ops);
  platform::SetRowBandThreads(0);
  if (result != stopped) return ::testing::AssertionFailure() << "answered " << result;
  if (progress.steps != 1) return ::testing::AssertionFailure() << progress.steps << " steps";
  if (!SamePixels(start, picture)) return ::testing::AssertionFailure() << "rows were done after the stop";
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
