// Null-safe calls of a ProgressOps table: a null table shows nothing and never asks to stop.
#pragma once

#include <functional>

#include "include/progress_ops.h"

inline void ReportText(const ProgressOps* progress, const char* text, const char* caption = nullptr) {
  if (progress != nullptr && progress->Text != nullptr) progress->Text(text, caption);
}
inline void ReportRange(const ProgressOps* progress, int first, int last) {
  if (progress != nullptr && progress->SetRange != nullptr) progress->SetRange(first, last);
}
// The step callback's answer: 0 asks to stop.
inline int ReportStep(const ProgressOps* progress, int position) {
  if (progress == nullptr || progress->Step == nullptr) return 1;
  return progress->Step(position);
}
// The step callback of an operation split into row bands (platform::RunRowBands): asked with the rows done.
inline std::function<bool(int)> ProgressStepper(const ProgressOps* progress) {
  return [progress](int rowsDone) { return ReportStep(progress, rowsDone) != 0; };
}
