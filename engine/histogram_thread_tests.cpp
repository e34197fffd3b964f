/*
 * Checks the histogram counter both on the calling thread, through CountAll, and on its worker,
 * through Start. ReportLog stands in as the callback's receiver: it records the order of the
 * reports under a mutex and lets a test sleep until the completing one arrives. The other checks
 * read the tables directly or time the destructor.
 */
#include "engine/histogram_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

struct ReportLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> indexes;
  std::vector<int> redSums;  // sum of the red table at each red report

  // Called on the counting thread. The red table is summed during the call because its counts go
  // on growing afterwards.
  static void Receive(void* user, int index, const int* values, int count) {
    auto* log = static_cast<ReportLog*>(user);
    std::lock_guard lock(log->mutex);
    log->indexes.push_back(index);
    if (index == CHistogramThread::kRed) log->redSums.push_back(std::accumulate(values, values + count, 0));
    log->changed.notify_all();
  }
  bool WaitForComplete() {
    std::unique_lock lock(mutex);
    // kComplete is the last report of a count, so checking the newest index is enough; after 10
    // seconds the wait gives up and returns false.
    return changed.wait_for(lock, std::chrono::seconds(10), [&] {
      return !indexes.empty() && indexes.back() == CHistogramThread::kComplete;
    });
  }
};

TEST(HistogramThreadTest, ReportsEveryFiftyRowsAndWhenComplete) {
  CPicture picture;
  picture.Create(100, 120);
  ReportLog log;
  CHistogramThread counter(3, &picture, &log, ReportLog::Receive);
  counter.CountAll();
  // Rows 50 and 100, then the final reports: red, green, blue, luminance and the colour list each time.
  std::vector<int> round = {0, 1, 2, 3, 4};
  std::vector<int> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), round.begin(), round.end());
  expected.push_back(CHistogramThread::kComplete);
  EXPECT_EQ(log.indexes, expected);
  // The tables are cumulative and each row adds 100 pixels: 50 x 100, 100 x 100, then 120 x 100.
  EXPECT_EQ(log.redSums, (std::vector<int>{5000, 10000, 12000}));
}

TEST(HistogramThreadTest, CountsEachChannelAndTheMeanLuminance) {
  CPicture picture;
  picture.Create(3, 2);
  const uint8_t pixel[3] = {10, 20, 31};  // blue, green, red
  picture.SetPixel(1, 1, pixel);
  CHistogramThread counter(2, &picture, nullptr, nullptr);
  counter.CountAll();
  EXPECT_EQ(counter.Table(CHistogramThread::kRed)[31], 1);
  EXPECT_EQ(counter.Table(CHistogramThread::kGreen)[20], 1);
  EXPECT_EQ(counter.Table(CHistogramThread::kBlue)[10], 1);
  EXPECT_EQ(counter.Table(CHistogramThread::kLuminance)[20], 1);
  // The other five of the 3 x 2 pixels stay at 0.
  EXPECT_EQ(counter.Table(CHistogramThread::kLuminance)[0], 5);
}

TEST(HistogramThreadTest, WorkerTablesSumToThePixelCount) {
  CPicture picture;
  picture.Create(333, 251);
  for (int y = 0; y < 251; ++y)
    for (int x = 0; x < 333; ++x) {
      // The casts wrap at 256, so column 300 stores 44.
      const uint8_t colour[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)};
      picture.SetPixel(x, y, colour);
    }
  // Declared before the counter and so destroyed after it: the worker never reports into a dead
  // log.
  ReportLog log;
  CHistogramThread counter(3, &picture, &log, ReportLog::Receive);
  counter.Start(platform::kPriorityAboveNormal);
  ASSERT_TRUE(log.WaitForComplete());
  for (int index = 0; index < 4; ++index) {
    const auto& table = counter.Table(index);
    EXPECT_EQ(std::accumulate(table.begin(), table.end(), 0), 333 * 251) << index;
  }
}

TEST(HistogramThreadTest, DestroyingDuringACountReturnsPromptly) {
  CPicture picture;
  picture.Create(8000, 8000);
  // The picture is large so that the count is likely still running when the counter is destroyed.
  auto counter = std::make_unique<CHistogramThread>(3, &picture, nullptr, nullptr);
  counter->Start(0);
  auto start = std::chrono::steady_clock::now();
  counter.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
