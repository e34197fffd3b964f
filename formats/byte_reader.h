// Buffered reading of a picture file through a CStream, with every read checked against what is left of the
// file, and the PackBits run-length decoding that several of the rarer formats share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "formats/stream.h"

class CByteReader {
 public:
  // Opens the file for reading; false when it cannot be opened.
  bool Open(const char* path);

  uint64_t Length() const { return length_; }
  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return length_ - position_; }
  bool AtEnd() const { return position_ >= length_; }

  // The next byte, or -1 at the end of the file.
  int Byte() {
    if (next_ == end_ && !Fill()) return -1;
    ++position_;
    return *next_++;
  }
  // Puts back the byte just read by Byte.
  void Unread() {
    --next_;
    --position_;
  }
  // Reads exactly `count` bytes; false (and nothing consumed) when fewer are left.
  bool Read(void* destination, uint64_t count);
  // Reads up to `count` bytes, fewer only when the file ends first; answers how many were read.
  uint64_t ReadUpTo(void* destination, uint64_t count);
  // Skips `count` bytes; false (and nothing skipped) when fewer are left.
  bool Skip(uint64_t count);
  // Moves to an absolute offset; false when it lies beyond the end.
  bool SeekTo(uint64_t offset);
  // Takes `end` (not before the current position) as the end of the file from now on, so that reading one
  // part of a file stops at that part's end.
  void EndAt(uint64_t end);

  // Fixed-width values; false when the file ends first.
  bool Be16(uint32_t* value);
  bool Be32(uint32_t* value);
  bool Le16(uint32_t* value);
  bool Le32(uint32_t* value);

 private:
  bool Fill();

  CStream stream_;
  std::vector<uint8_t> buffer_;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t length_ = 0;
  uint64_t position_ = 0;
};

// Decodes PackBits (ByteRun1) data until at least `count` bytes are out; bytes of a run beyond `count` are
// dropped. Control byte n: 0 to 127 copies n + 1 bytes, -1 to -127 repeats the next byte 1 - n times, -128
// does nothing. False when the input ends first, with the bytes decoded before its end stored. With a null
// `out` the bytes are only counted.
bool UnpackBits(CByteReader& in, uint8_t* out, size_t count);
// Whether `rows` rows of `bytes` bytes each decode whole from PackBits data at the reader's position, which
// is kept: whether the data codes every byte of them.
bool PackedRowsWhole(CByteReader& in, uint64_t rows, size_t bytes);

// Runs a reader's load or info entry and answers 0 for any exception that escapes it, running out of memory
// among them, so that none leaves the entry function.
template <class Reader>
int ReadWithoutThrowing(Reader reader) noexcept {
  try {
    return reader();
  } catch (...) {
    return 0;
  }
}
