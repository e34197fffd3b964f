/*
 * Runs Run on its own thread and steers it by flags under one mutex and one condition variable.
 * Other threads post a pause, stop or priority and raise attention_; the worker acts on them only
 * inside SafePoint or Park, whose false answer means stop.
 */
#include "platform/worker_thread.h"

#include "platform/thread_priority.h"

namespace platform {

CWorkerThread::~CWorkerThread() { Stop(); }

void CWorkerThread::Start(int priority) {
  // Assigning over a joinable std::thread would terminate the program, so the old one is joined
  // before the flags are reset.
  Stop();
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
    pauseRequested_ = halted_ = finished_ = priorityPending_ = false;
    attention_ = false;
  }
  thread_ = std::thread([this, priority] {
    SetCurrentThreadPriority(priority);
    Run();
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  });
}

void CWorkerThread::Pause() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return;
  pauseRequested_ = true;
  attention_ = true;
  // finished_ ends the wait too, or a Run that returns without another safe point would block the
  // caller for good.
  changed_.wait(lock, [this] { return halted_ || finished_; });
}

void CWorkerThread::Resume() {
  std::lock_guard lock(mutex_);
  pauseRequested_ = false;
  ++resumeGeneration_;
  attention_ = priorityPending_;
  changed_.notify_all();
}

void CWorkerThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    attention_ = true;
    changed_.notify_all();
  }
  // A thread cannot join itself; called on the worker, this only leaves the request.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CWorkerThread::RequestPriority(int priority) {
  std::lock_guard lock(mutex_);
  requestedPriority_ = priority;
  priorityPending_ = true;
  attention_ = true;
  changed_.notify_all();
}

bool CWorkerThread::HandleAttention(std::unique_lock<std::mutex>& lock) {
  if (priorityPending_) {
    SetCurrentThreadPriority(requestedPriority_);
    priorityPending_ = false;
  }
  if (pauseRequested_ && !stop_) {
    halted_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !pauseRequested_ || stop_; });
    halted_ = false;
    // A priority posted during the halt does not end it and is applied here.
    if (priorityPending_) {
      SetCurrentThreadPriority(requestedPriority_);
      priorityPending_ = false;
    }
  }
  // Stays raised after a stop, so later safe points also answer false.
  attention_ = stop_.load() || priorityPending_ || pauseRequested_;
  return !stop_;
}

bool CWorkerThread::SafePoint() {
  if (!attention_.load(std::memory_order_acquire)) return true;
  std::unique_lock lock(mutex_);
  return HandleAttention(lock);
}

bool CWorkerThread::Park() {
  std::unique_lock lock(mutex_);
  // Counting resumes lets Park wake without any pause requested; a Resume made before this point
  // does not count.
  unsigned generation = resumeGeneration_;
  halted_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return resumeGeneration_ != generation || stop_; });
  halted_ = false;
  return HandleAttention(lock);
}

}  // namespace platform
