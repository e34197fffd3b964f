/*
 * Checks the progressive preview both by driving passes on the test thread with RunPass and by
 * running a real worker. CRecordingPreview writes position and block size into the pixels, so a
 * pixel tells which block filled it. CPassCounter collects the shown sizes under a mutex and lets
 * a test wait for a number of passes. RunToTheEnd uses the same wait for the rotation and colour
 * previews, whose final pixels are compared with expected values.
 */
#include "engine/preview_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Writes each computed pixel's column into blue and its row into green, and records the calls.
class CRecordingPreview : public CPreviewThread {
 public:
  using CPreviewThread::CPreviewThread;
  // Stops the worker while this class's ComputePixel and computed still exist; the base
  // destructor's own Stop comes after they are gone.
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
    // The red byte still holds the step used by the pass being shown, although FinishPass has
    // already shrunk stepX_.
    steps.push_back(work.GetRow(0)[2]);
    changed.notify_all();
  }
  bool WaitForPasses(size_t count) {
    std::unique_lock lock(mutex);
    // The count runs from the view's creation, and passes recorded before the wait begins satisfy
    // it too. After 10 seconds without enough passes the result is false.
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
  // The constructor leaves the step at 1, so this reset is what makes the first pass use blocks of
  // 10.
  preview.ResetForTest();
  EXPECT_EQ(preview.RunPass(), 10);
  std::vector<std::pair<int, int>> expected = {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}};
  EXPECT_EQ(preview.computed, expected);
  // The last block of a row is 5 pixels wide and filled from column 20.
  EXPECT_EQ(work.GetRow(9)[3 * 24], 20);
  // The second row of blocks starts at row 10 and is cut to 2 rows, so row 11 is a copy of row 10
  // and carries its green value.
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
  // The restart lets the parked worker go itself; resuming it first would let it draw one more
  // single-pixel pass before the restart.
  preview.Restart();
  // Passes add up over both restarts, so steps[10] is the first one after the second restart.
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
  // Suspended before the lock is taken: a worker waiting for the mutex in DrawPreviewPass could
  // not get to its safe point.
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
  // Only the destructor is timed. The worker can stop between blocks, so it need not finish a pass
  // over 16 million pixels first.
  auto start = std::chrono::steady_clock::now();
  preview.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace

#include "engine/color_enhancement_preview.h"
#include "engine/rotate_preview.h"
#include "picture/selection.h"

namespace {

// Each pixel's colour gives its own coordinates, blue for x and green for y, so a test can read
// off which source pixel was taken. This works for sizes up to 256, beyond which the bytes repeat.
// The caller owns the picture.
CPicture* GradientPicture(int width, int height) {
  auto* picture = new CPicture;
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t colour[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7};
      picture->SetPixel(x, y, colour);
    }
  return picture;
}

// Runs a preview from a restart to the end of its full-resolution pass.
template <typename Preview, typename... Settings>
void RunToTheEnd(CPicture* work, const CPicture* source, Settings... settings) {
  CPassCounter view;
  Preview preview(work, &view, source);
  preview.Start(0);
  preview.Restart(settings...);
  // The tenth pass uses blocks of 1, so by then every work pixel has its final value. A timeout
  // leaves only this helper, not the calling test.
  ASSERT_TRUE(view.WaitForPasses(10));
  preview.Suspend();
}

TEST(RotatePreviewTest, QuarterTurnMapsThroughTheCentre) {
  std::unique_ptr<CPicture> source(GradientPicture(101, 101));
  CPicture work;
  work.Create(101, 101);
  const uint8_t background[3] = {1, 2, 3};
  RunToTheEnd<CRotatePreviewThread>(&work, source.get(), 90, 50, 50, background, 0,
                                    static_cast<const CSelection*>(nullptr));
  uint8_t pixel[3];
  // With cos256_ 0 and sin256_ 256, one pixel to the right of the centre becomes one pixel down in
  // the source: sx = 50 + (0 >> 8) = 50 and sy = 50 + (256 >> 8) = 51.
  work.GetPixel(51, 50, pixel);
  EXPECT_EQ(pixel[0], 50);  // source (50, 51)
  EXPECT_EQ(pixel[1], 51);
}

TEST(RotatePreviewTest, OutsidePointsTakeBackgroundOrWrap) {
  std::unique_ptr<CPicture> source(GradientPicture(20, 10));
  CPicture work;
  work.Create(20, 10);
  const uint8_t background[3] = {200, 201, 202};
  for (int repeat : {0, 1}) {
    RunToTheEnd<CRotatePreviewThread>(&work, source.get(), 180, 0, 0, background, repeat,
                                      static_cast<const CSelection*>(nullptr));
    uint8_t pixel[3];
    work.GetPixel(5, 5, pixel);  // maps to (-5, -5)
    if (repeat) {
      // Wrapped by the source size: -5 + 20 = 15 and -5 + 10 = 5.
      EXPECT_EQ(pixel[0], 15);
      EXPECT_EQ(pixel[1], 5);
    } else {
      EXPECT_EQ(pixel[0], 200);
      EXPECT_EQ(pixel[2], 202);
    }
  }
}

TEST(RotatePreviewTest, UnselectedPixelsShowTheUnturnedSource) {
  std::unique_ptr<CPicture> source(GradientPicture(30, 30));
  CPicture work;
  work.Create(30, 30);
  CSelection mask;
  mask.Create(&work);
  mask.AddRectangle(0, 0, 10, 30);
  const uint8_t background[3] = {0, 0, 0};
  RunToTheEnd<CRotatePreviewThread>(&work, source.get(), 90, 15, 15, background, 0,
                                    static_cast<const CSelection*>(&mask));
  uint8_t pixel[3];
  // Column 20 lies outside the selected rectangle. If it were turned, it would show source (27,
  // 20) instead.
  work.GetPixel(20, 3, pixel);
  EXPECT_EQ(pixel[0], 20);
  EXPECT_EQ(pixel[1], 3);
}

TEST(ColorsEnhancementPreviewTest, ComputesTheTransformInsideTheSelection) {
  std::unique_ptr<CPicture> source(GradientPicture(40, 20));
  CPicture work;
  work.Create(40, 20);
  CSelection mask;
  mask.Create(&work);
  mask.AddRectangle(0, 0, 20, 20);
  ColorsEnhancementParams params;
  params.brightness = 50;
  RunToTheEnd<CColorsEnhancementPreviewThread>(&work, source.get(), params, static_cast<const CSelection*>(&mask));
  // Column 3 is selected and must equal EnhanceColor's result; column 30 is not and must keep the
  // source colour.
  for (int x : {3, 30}) {
    uint8_t in[3], out[3], expected[3];
    source->GetPixel(x, 4, in);
    work.GetPixel(x, 4, out);
    if (x < 20)
      EnhanceColor(ColorsEnhancementFactors::From(params), BlueValueScaling::ExactDivision, in, expected);
    else
      std::memcpy(expected, in, 3);
    EXPECT_EQ(std::memcmp(out, expected, 3), 0) << x;
  }
}

}  // namespace
