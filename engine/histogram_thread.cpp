/*
 * Tallies a picture's channel values into four 256-entry tables, one row per step, and hands the
 * tables to the callback along the way. CountAll and Run both drive CountNextRow after a Reset,
 * the first on the calling thread, the second on the worker with a SafePoint before each row. The
 * tables add up across rows, so a partial report covers the rows from the top down to the current
 * one.
 */
#include "engine/histogram_thread.h"

#include "platform/thread_priority.h"

CHistogramThread::CHistogramThread(int flags, const CPicture* picture, void* user, ReportFn callback)
    : callback_(callback), user_(user), flags_(flags), picture_(picture) {}

CHistogramThread::~CHistogramThread() { Stop(); }

void CHistogramThread::Reset() {
  for (auto& table : tables_) table.fill(0);
  row_ = 0;
  done_ = false;
}

void CHistogramThread::CountRow(int row) {
  if ((flags_ & kCountHistograms) == 0) return;
  const uint8_t* pixel = picture_->GetRow(row);
  auto& red = tables_[kRed];
  auto& green = tables_[kGreen];
  auto& blue = tables_[kBlue];
  auto& luminance = tables_[kLuminance];
  for (int x = 0, width = picture_->GetWidth(); x < width; ++x, pixel += 3) {
    ++blue[pixel[0]];
    ++green[pixel[1]];
    ++red[pixel[2]];
    // Integer mean, so it stays within 0..255: 10, 20 and 31 give 61 / 3 = 20.
    ++luminance[(pixel[0] + pixel[1] + pixel[2]) / 3];
  }
}

void CHistogramThread::SendReports(bool complete) {
  if (callback_ == nullptr) return;
  if (flags_ & kCountHistograms)
    for (int index = kRed; index <= kLuminance; ++index) callback_(user_, index, tables_[index].data(), 256);
  // This counter never builds a colour list: it reports an empty one.
  if (flags_ & kReportColorList) callback_(user_, kColorList, nullptr, 0);
  if (complete) callback_(user_, kComplete, nullptr, 0);
}

bool CHistogramThread::CountNextRow() {
  // Without pixels the height is 0 and the first call goes straight to the final reports.
  int height = picture_->HasPixels() ? picture_->GetHeight() : 0;
  if (row_ < height) {
    CountRow(row_++);
    if (callback_ != nullptr && row_ % kReportEveryRows == 0) SendReports(false);
    if (row_ < height) return false;
  }
  SendReports(true);
  // Set after the final reports, so Done() is still false while the callback receives kComplete.
  done_ = true;
  return true;
}

void CHistogramThread::CountAll() {
  Reset();
  while (!CountNextRow()) {
  }
}

void CHistogramThread::Run() {
  Reset();
  do {
    if (!SafePoint()) return;
  } while (!CountNextRow());
  platform::SetCurrentThreadPriority(platform::kPriorityIdle);
  while (Park()) {
  }
}
