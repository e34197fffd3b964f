// Small helpers shared by the picture file readers: a read-only file handle that closes itself, the file's
// length, the bound on pictures a file does not fill, and progress reporting through an optional progress
// table.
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

// Whether `codedBytes` bytes of a file's picture data (the coded bytes it holds: never its comments, text or
// padding) may make a width x height picture that they do not fill (a file cut short of the rows it claims, a
// metafile's page): the picture's pixels may take at most 64 times those bytes, or 32 MB, whichever is
// larger. Beyond that a few bytes could ask for gigabytes.
bool PictureFitsFile(int64_t codedBytes, int width, int height);
// The same rule for `pictureBytes` bytes of pixels that the coded bytes decode into, whatever their shape.
bool PictureBytesFitFile(int64_t codedBytes, uint64_t pictureBytes);

// Reads a file forward through a fixed buffer, for decoders that take a few bytes at a time.
class CBufferedInput {
 public:
  explicit CBufferedInput(std::FILE* file, size_t capacity = 1 << 18);
  // Makes up to n bytes (at most the capacity) available at Data(); answers how many are, fewer only at
  // the end of the file.
  size_t Ensure(size_t n);
  const uint8_t* Data() const { return buffer_.get() + position_; }
  void Skip(size_t n) { position_ += n; }
  // One byte, or -1 at the end of the file.
  int NextByte() { return position_ < length_ || Ensure(1) ? buffer_[position_++] : -1; }

 private:
  std::FILE* file_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_;
  size_t position_ = 0;
  size_t length_ = 0;
};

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
