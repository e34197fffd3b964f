/*
 * Reads a stream through a 64 KB buffer and skips ahead by seeking, then puts the stream back
 * where it stood. While bytes are buffered the stream's own position is the buffer's end, not the
 * walker's place.
 */
#include "formats/stream_walker.h"

#include <algorithm>

#include "formats/stream.h"

namespace {

constexpr size_t kBufferBytes = 1 << 16;

}  // namespace

CStreamWalker::CStreamWalker(CStream& stream) : stream_(stream), start_(stream.Tell()), buffer_(kBufferBytes) {}

CStreamWalker::~CStreamWalker() { stream_.Seek(start_); }

bool CStreamWalker::Fill() {
  length_ = static_cast<size_t>(std::max(stream_.Read(buffer_.data(), static_cast<int>(buffer_.size())), 0));
  position_ = 0;
  return length_ > 0;
}

uint64_t CStreamWalker::SkipUpTo(uint64_t count) {
  const uint64_t buffered = length_ - position_;
  if (count <= buffered) {
    position_ += static_cast<size_t>(count);
    return count;
  }
  const uint64_t at = static_cast<uint64_t>(stream_.Tell());
  const int64_t total = stream_.InputLength();
  const uint64_t left = total > 0 && static_cast<uint64_t>(total) > at ? static_cast<uint64_t>(total) - at : 0;
  // With 10 bytes buffered, 50 left in the stream and 100 asked for, this gives 10 + min(90, 50) =
  // 60, and the seek moves on by 50.
  const uint64_t skipped = buffered + std::min(count - buffered, left);
  position_ = length_ = 0;
  stream_.Seek(static_cast<long>(at + (skipped - buffered)));
  return skipped;
}

int CStreamWalker::Be16() {
  // Declarators are evaluated left to right, so the first byte read is the high one.
  const int high = Next(), low = Next();
  return high < 0 || low < 0 ? -1 : high << 8 | low;
}

int64_t CStreamWalker::Be32() {
  const int high = Be16(), low = Be16();
  return high < 0 || low < 0 ? -1 : int64_t{high} << 16 | low;
}

int CStreamWalker::Le16() {
  const int low = Next(), high = Next();
  return high < 0 || low < 0 ? -1 : high << 8 | low;
}
