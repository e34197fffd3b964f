// A worker thread that can be paused at a safe point, parked when its work is done, and stopped.
//
// Linux has no thread suspension: the worker calls SafePoint() between units of work, and a caller that
// must change the worker's settings calls Pause(), which returns once the worker is halted, then Resume().
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class CWorkerThread {
 public:
  CWorkerThread() = default;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;
  // Derived classes call Stop() in their own destructor, before their members are destroyed.
  virtual ~CWorkerThread();

  // Starts the thread at the given priority level (see thread_priority.h); the thread runs Run().
  void Start(int priority);
  // Asks the worker to halt at its next safe point and waits until it is halted, parked or ended.
  // Returns at once when the thread was never started.
  void Pause();
  // Lets a paused or parked worker go on.
  void Resume();
  // Asks the worker to end and waits for it; safe to call more than once.
  void Stop();
  // The worker takes this priority level at its next safe point.
  void RequestPriority(int priority);
  bool IsRunning() const { return thread_.joinable(); }

 protected:
  virtual void Run() = 0;
  // Called by Run between units of work: blocks while a pause is requested, applies a requested priority.
  // False when the worker must end.
  bool SafePoint();
  // Called by Run when its work is done: waits for Resume or Stop. False when the worker must end.
  bool Park();
  bool StopRequested() const { return stop_.load(std::memory_order_acquire); }

 private:
  bool HandleAttention(std::unique_lock<std::mutex>& lock);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> attention_{false};  // any of the requests below is pending
  std::atomic<bool> stop_{false};
  bool pauseRequested_ = false;
  bool halted_ = false;
  bool finished_ = false;
  unsigned resumeGeneration_ = 0;
  int requestedPriority_ = 0;
  bool priorityPending_ = false;
};

}  // namespace platform
