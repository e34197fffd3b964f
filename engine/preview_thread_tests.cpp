#include "engine/preview_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Writes each computed pixel's column into blue and its row into green, and records the calls.
class CRecordingPreview : public CPreviewThread {
 public:
  using CPreviewThread::CPreviewThread;
  ~CRecordingPreview() override { Stop(); }

  void Restart() {
    RestartWith([] {});
  }
  void ResetForTest() { ResetPosition(); }

  std::vector<std::pair<int, int>> computed;

 protected:
  void ComputePixel() override {
    computed.emplace_back(x_, row_);
    rowPixels_[3 * x_] = static_cast<uint8_t>(x_);
    rowPixels_[3 * x_ + 1] = static_cast<uint8_t>(row_);
    rowPixels_[3 * x_ + 2] = static_cast<uint8_t>(stepX_);
  }
};

// Counts passes and remembers the block size each pass showed (from the red byte of pixel 0, 0).
class CPassCounter : public CPreviewView {
 public:
  void DrawPreviewPass(const CPicture& work) override {
    std::lock_guard lock(mutex);
    steps.push_back(work.GetRow(0)[2]);
    changed.notify_all();
  }
  bool WaitForPasses(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return steps.size() >= count; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> steps;
};

TEST(PreviewThreadTest, FirstPassComputesOnePixelPerBlock) {
  CPicture work;
  work.Create(25, 12);
  CRecordingPreview preview(&work, nullptr);
  preview.ResetForTest();
  EXPECT_EQ(preview.RunPass(), 10);
  std::vector<std::pair<int, int>> expected = {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}};
  EXPECT_EQ(preview.computed, expected);
  // The last block of a row is 5 pixels wide and filled from column 20.
  EXPECT_EQ(work.GetRow(9)[3 * 24], 20);
  EXPECT_EQ(work.GetRow(11)[3 * 24 + 1], 10);
}

TEST(PreviewThreadTest, PassesShrinkToSinglePixels) {
  CPicture work;
  work.Create(7, 5);
  work.CreateAlpha();
  CRecordingPreview preview(&work, nullptr);
  preview.ResetForTest();
  std::vector<int> steps;
  for (int pass = 0; pass < 10; ++pass) steps.push_back(preview.RunPass());
  EXPECT_EQ(steps, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The final pass computed every pixel.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(work.GetRow(y)[3 * x], x);
      EXPECT_EQ(work.GetRow(y)[3 * x + 1], y);
    }
}

TEST(PreviewThreadTest, WorkerShowsTenPassesThenParksUntilRestart) {
  CPicture work;
  work.Create(40, 30);
  CPassCounter view;
  CRecordingPreview preview(&work, &view);
  preview.Start(0);
  preview.Restart();
  ASSERT_TRUE(view.WaitForPasses(10));
  preview.Suspend();  // parked: returns at once
  {
    std::lock_guard lock(view.mutex);
    EXPECT_EQ(view.steps, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  }
  preview.ResumeWorker();
  preview.Restart();
  ASSERT_TRUE(view.WaitForPasses(20));
  std::lock_guard lock(view.mutex);
  EXPECT_EQ(view.steps[10], 10);
}

TEST(PreviewThreadTest, RestartInTheMiddleOfAPassStartsOver) {
  CPicture work;
  work.Create(2000, 2000);
  CPassCounter view;
  CRecordingPreview preview(&work, &view);
  preview.Start(0);
  preview.Restart();
  preview.Restart();  // lands wherever the worker is
  ASSERT_TRUE(view.WaitForPasses(1));
  preview.Suspend();
  std::lock_guard lock(view.mutex);
  EXPECT_EQ(view.steps[0], 10);
}

TEST(PreviewThreadTest, StopsAtOnceWhileComputing) {
  CPicture work;
  work.Create(4000, 4000);
  auto preview = std::make_unique<CRecordingPreview>(&work, nullptr);
  preview->Start(0);
  preview->Restart();
  auto start = std::chrono::steady_clock::now();
  preview.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
