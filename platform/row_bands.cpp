#include "platform/row_bands.h"

#include "platform/processor_count.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Below this many pixels a job ends before helper threads would have started.
constexpr size_t kPixelsPerThread = size_t{1} << 18;
// How often the calling thread reports progress while it waits for the helpers.
constexpr auto kWaitStep = std::chrono::milliseconds(20);

std::atomic<int> configuredThreads{0};
thread_local bool insideBand = false;

// The bands of one job and what the threads know of each other.
class CBandJob {
 public:
  CBandJob(int rows, int bandRows, const std::function<void(int, int)>& band)
      : rows_(rows), bandRows_(bandRows), band_(band) {}

  // Takes bands until none is left or the job stops, asking `step` (when given) before every band but the
  // first; answers false when it stopped.
  bool Work(const std::function<bool(int)>* step) {
    for (bool firstBand = true;; firstBand = false) {
      if (stop_.load(std::memory_order_acquire)) return false;
      const int first = next_.fetch_add(bandRows_, std::memory_order_relaxed);
      if (first >= rows_) return true;
      if (!firstBand && step != nullptr && *step && !(*step)(done_.load(std::memory_order_acquire))) {
        Stop();
        return false;
      }
      const int end = std::min(rows_, first + bandRows_);
      try {
        insideBand = true;
        band_(first, end);
        insideBand = false;
      } catch (...) {
        insideBand = false;
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
        Stop();
        return false;
      }
      done_.fetch_add(end - first, std::memory_order_acq_rel);
    }
  }

  void HelperDone() {
    std::lock_guard lock(mutex_);
    ++helpersDone_;
    changed_.notify_all();
  }

  // Waits until `helpers` helper threads have ended, reporting progress and stopping on request.
  void WaitForHelpers(int helpers, const std::function<bool(int)>& step) {
    std::unique_lock lock(mutex_);
    while (helpersDone_ < helpers) {
      changed_.wait_for(lock, kWaitStep);
      if (helpersDone_ >= helpers || !step || stop_.load(std::memory_order_acquire)) continue;
      lock.unlock();
      if (!step(done_.load(std::memory_order_acquire))) Stop();
      lock.lock();
    }
  }

  bool Stopped() const { return stop_.load(std::memory_order_acquire); }
  std::exception_ptr Error() const { return error_; }

 private:
  void Stop() { stop_.store(true, std::memory_order_release); }

  const int rows_;
  const int bandRows_;
  const std::function<void(int, int)>& band_;
  std::atomic<int> next_{0};
  std::atomic<int> done_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  int helpersDone_ = 0;
  std::exception_ptr error_;
};

}  // namespace

int RowBandThreads() {
  const int configured = configuredThreads.load(std::memory_order_relaxed);
  return configured > 0 ? configured : UsableProcessorCount();
}

void SetRowBandThreads(int threads) { configuredThreads.store(std::max(0, threads), std::memory_order_relaxed); }

int RowBandThreadsFor(int rows, int bandRows, size_t pixelsPerRow) {
  if (rows <= 0 || insideBand || pixelsPerRow == 0) return 1;
  bandRows = std::max(1, bandRows);
  const int bands = (rows + bandRows - 1) / bandRows;
  const size_t pixels = static_cast<size_t>(rows) * pixelsPerRow;
  return std::min({RowBandThreads(), bands, static_cast<int>(std::min<size_t>(pixels / kPixelsPerThread, 1 << 20)) + 1});
}

bool RunRowBands(int rows, int bandRows, size_t pixelsPerRow, const std::function<void(int first, int end)>& band,
                 const std::function<bool(int rowsDone)>& step) {
  if (rows <= 0) return true;
  bandRows = std::max(1, bandRows);
  const int threads = RowBandThreadsFor(rows, bandRows, pixelsPerRow);
  // The first step comes before any band, so that a stop asked at once leaves every row as it was.
  if (step && !step(0)) return false;
  CBandJob job(rows, bandRows, band);
  std::vector<std::thread> helpers;
  try {
    for (int i = 1; i < threads; ++i)
      helpers.emplace_back([&job] {
        job.Work(nullptr);
        job.HelperDone();
      });
  } catch (const std::system_error&) {
    // Threads the system refuses leave their bands to the others.
  }
  job.Work(&step);
  job.WaitForHelpers(static_cast<int>(helpers.size()), step);
  for (std::thread& helper : helpers) helper.join();
  if (job.Error()) std::rethrow_exception(job.Error());
  return !job.Stopped();
}

}  // namespace platform
