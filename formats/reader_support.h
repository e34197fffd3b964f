// Small helpers shared by the picture file readers: a read-only file handle that closes itself, the file's
// length, and progress reporting through an optional progress table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "include/progress_ops.h"

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for binary reading; null when it cannot be opened.
FileHandle OpenReadFile(const char* path);
// Length of an open file in bytes, or -1; the file position is kept.
int64_t FileLength(std::FILE* file);
// Reads exactly `count` bytes at the current position; false (with what arrived stored) when fewer arrive.
bool ReadExactly(std::FILE* file, void* destination, size_t count);

// SetRange on the table when there is one.
inline void ReportRange(ProgressOps* progress, int first, int last) {
  if (progress && progress->SetRange) progress->SetRange(first, last);
}
// Step on the table when there is one; false when the table asks to stop.
inline bool ReportStep(ProgressOps* progress, int position) {
  return !(progress && progress->Step) || progress->Step(position) != 0;
}
// Text on the table when there is one.
inline void ReportText(ProgressOps* progress, const char* text, const char* caption) {
  if (progress && progress->Text) progress->Text(text, caption);
}
