/*
 * Drives the background loader with small lambda loaders on a real temporary file and checks what
 * reaches the delivery callback. Each test starts a loader, calls WaitUntilIdle and then compares
 * what a Deliveries object recorded. The stop and cancel states are static and outlive a test, so
 * the fixture allows loading before each test, and cancels and waits after it.
 */
#include "engine/load_picture_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "picture/picture.h"
#include "testsupport/temp_folder.h"

namespace {

// Records the last delivery and how many there were. The receiver runs on the loader thread and
// captures this, so the object must outlive the loader; the tests read the fields after
// WaitUntilIdle has returned.
struct Deliveries {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  std::string path;
  bool picture = false;

  CLoadPictureThread::DeliveryFn Receiver() {
    return [this](CPicture* delivered, const std::string& deliveredPath) {
      // Takes ownership first, so the picture is freed here and only whether there was one is
      // kept.
      std::unique_ptr<CPicture> owned(delivered);
      std::lock_guard lock(mutex);
      ++count;
      path = deliveredPath;
      picture = owned != nullptr;
      changed.notify_all();
    };
  }
};

// A loader that keeps stepping until its progress table asks it to stop, then returns a picture anyway.
struct EndlessLoader {
  std::atomic<bool> started{false};
  std::atomic<int> pictures{0};
  CLoadPictureThread::LoaderFn Function() {
    return [this](const std::string&, const ProgressOps* progress, int quiet) -> CPicture* {
      EXPECT_EQ(quiet, 1);
      started = true;
      // The test starts this loader with a null progress table, yet Step is called without a
      // check, so the thread must hand over a table of its own. A Step answer of 0 ends the loop.
      for (int row = 0; progress->Step(row) != 0; ++row) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++pictures;
      auto* picture = new CPicture;
      picture->Create(2, 2);
      return picture;
    };
  }
};

class LoadPictureThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLoadPictureThread::AllowLoading();
    file_ = folder_.File("picture.bin");
    testsupport::WriteFileBytes(file_, "data");
  }
  void TearDown() override {
    // Cancelling first lets a loader that is still looping end; without it the wait could last
    // forever.
    CLoadPictureThread::Cancel();
    CLoadPictureThread::WaitUntilIdle();
  }
  testsupport::TempFolder folder_;
  std::string file_;
};

TEST_F(LoadPictureThreadTest, DeliversTheLoadedPictureWithItsPath) {
  Deliveries deliveries;
  CLoadPictureThread::Start(
      file_,
      [](const std::string&, const ProgressOps*, int) {
        auto* picture = new CPicture;
        picture->Create(3, 3);
        return picture;
      },
      deliveries.Receiver(), nullptr);
  CLoadPictureThread::WaitUntilIdle();
  EXPECT_EQ(deliveries.count, 1);
  EXPECT_TRUE(deliveries.picture);
  EXPECT_EQ(deliveries.path, file_);
}

TEST_F(LoadPictureThreadTest, UnreadableFileDeliversNullAndMissingFileNothing) {
  Deliveries deliveries;
  auto failing = [](const std::string&, const ProgressOps*, int) -> CPicture* { return nullptr; };
  CLoadPictureThread::Start(file_, failing, deliveries.Receiver(), nullptr);
  CLoadPictureThread::WaitUntilIdle();
  EXPECT_EQ(deliveries.count, 1);
  EXPECT_FALSE(deliveries.picture);
  EXPECT_EQ(deliveries.path, file_);

  // This loader would return null too, so a count still at 1 shows that the missing file led to no
  // delivery.
  CLoadPictureThread::Start(folder_.File("missing.png"), failing, deliveries.Receiver(), nullptr);
  CLoadPictureThread::WaitUntilIdle();
  EXPECT_EQ(deliveries.count, 1);
}

TEST_F(LoadPictureThreadTest, CancelStopsTheReadAndDeliversNothing) {
  Deliveries deliveries;
  EndlessLoader loader;
  CLoadPictureThread::Start(file_, loader.Function(), deliveries.Receiver(), nullptr);
  while (!loader.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CLoadPictureThread::Cancel();
  CLoadPictureThread::WaitUntilIdle();
  // The loader did return a picture after the cancel; the count of 0 shows that it was not
  // delivered.
  EXPECT_EQ(loader.pictures, 1);
  EXPECT_EQ(deliveries.count, 0);

  // The next loader clears the cancel flag and runs normally.
  CLoadPictureThread::Start(
      file_, [](const std::string&, const ProgressOps*, int) { return new CPicture; }, deliveries.Receiver(),
      nullptr);
  CLoadPictureThread::WaitUntilIdle();
  EXPECT_EQ(deliveries.count, 1);
}

TEST_F(LoadPictureThreadTest, NothingLoadsAfterStopUntilAllowedAgain) {
  Deliveries deliveries;
  std::atomic<int> calls{0};
  auto counting = [&calls](const std::string&, const ProgressOps*, int) -> CPicture* {
    ++calls;
    return nullptr;
  };
  CLoadPictureThread::StopLoading();
  CLoadPictureThread::Start(file_, counting, deliveries.Receiver(), nullptr);
  CLoadPictureThread::WaitUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(deliveries.count, 0);
  CLoadPictureThread::AllowLoading();
  CLoadPictureThread::Start(file_, counting, deliveries.Receiver(), nullptr);
  CLoadPictureThread::WaitUntilIdle();
  EXPECT_EQ(calls, 1);
}

}  // namespace
