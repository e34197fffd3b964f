/*
 * Exercises RunRowBands through what callers can observe: row coverage, the thread a band runs on,
 * the order of progress reports, and how a stop or an exception ends the job. Each test first sets
 * the process-wide thread count, which the fixture puts back afterwards. Where bands are expected
 * on several threads, the state they share is atomic or held under a mutex.
 */
#include "platform/row_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

// 1,048,576 pixels: a single row already passes the small-job limit, so pixel count never keeps
// these jobs on the calling thread.
constexpr size_t kWideRow = size_t{1} << 20;  // rows wide enough to be worth every thread

class RowBandsTest : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT, so one test's thread count never reaches the next.
  void TearDown() override { SetRowBandThreads(0); }
};

TEST_F(RowBandsTest, EveryRowOnceWhateverTheThreadCount) {
  for (int threads : {1, 2, 8}) {
    SetRowBandThreads(threads);
    std::vector<std::atomic<int>> visits(1000);
    std::mutex mutex;
    std::vector<std::thread::id> ids;
    // 1000 is no multiple of 7: 142 full bands cover rows 0..993 and a short one takes 994..999.
    ASSERT_TRUE(RunRowBands(1000, 7, kWideRow, [&](int first, int end) {
      for (int y = first; y < end; ++y) ++visits[static_cast<size_t>(y)];
      std::lock_guard lock(mutex);
      if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
        ids.push_back(std::this_thread::get_id());
    }));
    for (const auto& v : visits) ASSERT_EQ(v.load(), 1) << threads;
    // An upper bound only, since a helper may find no band left to take.
    EXPECT_LE(static_cast<int>(ids.size()), threads);
  }
}

TEST_F(RowBandsTest, SmallJobsUnsharedRowsAndBandsInsideBandsStayOnTheCallingThread) {
  SetRowBandThreads(8);
  const auto caller = std::this_thread::get_id();
  bool elsewhere = false;
  // 100 rows of 10 pixels make 1000, far below the limit.
  RunRowBands(100, 1, 10, [&](int, int) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
  EXPECT_FALSE(elsewhere);
  RunRowBands(100000, 1, 0, [&](int, int) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
  EXPECT_FALSE(elsewhere);
  std::atomic<bool> nestedElsewhere{false};
  RunRowBands(16, 1, kWideRow, [&](int, int) {
    const auto outer = std::this_thread::get_id();
    // The inner job is compared with the thread of its own outer band, which may itself be a
    // helper.
    RunRowBands(16, 1, kWideRow, [&](int, int) {
      if (std::this_thread::get_id() != outer) nestedElsewhere = true;
    });
  });
  EXPECT_FALSE(nestedElsewhere.load());
}

TEST_F(RowBandsTest, OneThreadReportsBeforeEachBandLikeAPlainLoop) {
  SetRowBandThreads(1);
  std::vector<int> steps;
  RunRowBands(35, 10, kWideRow, [](int, int) {}, [&](int done) {
    steps.push_back(done);
    return true;
  });
  // The last band covers rows 30..34 and no step follows it, so 35 is never reported.
  EXPECT_EQ(steps, (std::vector<int>{0, 10, 20, 30}));
}

TEST_F(RowBandsTest, AStopEndsEveryThreadWithinItsBand) {
  for (int threads : {1, 2, 8}) {
    SetRowBandThreads(threads);
    std::atomic<int> rowsRun{0};
    std::atomic<int> rowsAfterStop{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> bandAfterReturn{false};
    std::atomic<bool> returned{false};
    const bool finished = RunRowBands(
        100000, 1, kWideRow,
        [&](int first, int end) {
          if (returned) bandAfterReturn = true;
          if (stopped) ++rowsAfterStop;
          std::this_thread::sleep_for(std::chrono::microseconds(50));
          rowsRun += end - first;
        },
        [&](int done) {
          if (done < 200) return true;
          stopped = true;
          return false;
        });
    // Set only once the call is back; a band starting during the sleep below would reveal a helper
    // that outlived it.
    returned = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(finished) << threads;
    EXPECT_FALSE(bandAfterReturn.load()) << threads;
    // Each thread ends the band it is in; those that start as the stop comes are few.
    EXPECT_LT(rowsAfterStop.load(), 1000) << threads;
    // The stop comes at about 200 finished rows, so the bound leaves room for scheduling yet stays
    // far below 100000.
    EXPECT_LT(rowsRun.load(), 2000) << threads;
  }
}

TEST_F(RowBandsTest, AnExceptionInABandReachesTheCaller) {
  SetRowBandThreads(4);
  std::atomic<int> bands{0};
  EXPECT_THROW(RunRowBands(10000, 1, kWideRow,
                           [&](int first, int) {
                             ++bands;
                             if (first == 50) throw std::runtime_error("band failed");
                             std::this_thread::sleep_for(std::chrono::microseconds(50));
                           }),
               std::runtime_error);
  // Bands beyond the failing one may still run until the exception is noticed, hence a loose bound
  // at half the job.
  EXPECT_LT(bands.load(), 5000);
}

}  // namespace
}  // namespace platform
