// Walking the parts of a picture stream (chunks, blocks, marker segments) to measure them before decoding:
// bytes read through a buffer, parts skipped without reading them, and the stream's position given back at
// the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

class CStreamWalker {
 public:
  // Walks from the stream's position, which the destructor restores.
  explicit CStreamWalker(CStream& stream);
  ~CStreamWalker();
  CStreamWalker(const CStreamWalker&) = delete;
  CStreamWalker& operator=(const CStreamWalker&) = delete;

  // The next byte, or -1 at the end of the data.
  int Next() { return position_ < length_ || Fill() ? buffer_[position_++] : -1; }
  // Skips up to `count` bytes, fewer only when the data ends first; answers how many were skipped.
  uint64_t SkipUpTo(uint64_t count);
  // Skips `count` bytes; false when the data ends first.
  bool Skip(uint64_t count) { return SkipUpTo(count) == count; }
  // Big-endian and little-endian values; -1 at the end of the data.
  int Be16();
  int64_t Be32();
  int Le16();

 private:
  bool Fill();

  CStream& stream_;
  long start_;
  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
  size_t length_ = 0;
};
