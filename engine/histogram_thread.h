// Histogram counter: counts the red, green, blue and luminance values of a picture on a worker thread,
// reporting the partial tables every 50 rows and once more when the count is complete.
#pragma once

#include <array>
#include <atomic>

#include "picture/picture.h"
#include "platform/thread_priority.h"
#include "platform/worker_thread.h"

class CHistogramThread : public platform::CWorkerThread {
 public:
  // Report indexes handed to the callback.
  enum Report { kRed = 0, kGreen = 1, kBlue = 2, kLuminance = 3, kColorList = 4, kComplete = 5 };
  // Flags: 2 counts the four histograms, 1 also reports the colour list.
  static constexpr int kCountHistograms = 2;
  static constexpr int kReportColorList = 1;
  static constexpr int kReportEveryRows = 50;

  // Runs on the worker thread; it copies what it needs before returning.
  using ReportFn = void (*)(void* user, int index, const int* values, int count);

  CHistogramThread(int flags, const CPicture* picture, void* user, ReportFn callback);
  ~CHistogramThread() override;

  void Reset();
  // Counts the whole picture on the calling thread, sending the same reports as the worker.
  void CountAll();
  bool Done() const { return done_; }
  const std::array<int, 256>& Table(int index) const { return tables_[index]; }

 protected:
  void Run() override;

 private:
  void CountRow(int row);
  // Counts one row and sends the reports that fall due; true when the count is complete.
  bool CountNextRow();
  void SendReports(bool complete);

  std::array<std::array<int, 256>, 4> tables_{};
  ReportFn callback_;
  void* user_;
  int flags_;
  const CPicture* picture_;
  int row_ = 0;
  std::atomic<bool> done_{false};
};
