/*
 * Serves a file's bytes from a 64 KB buffer that Fill loads through the stream, and decodes
 * PackBits runs on top of it. position_ is the file offset of the byte at next_, so both must move
 * together, and the bytes from next_ to end_ are what is still buffered. Read, Skip and SeekTo use
 * those bytes first and go to the stream only when they run out. Open must succeed before anything
 * else can deliver bytes.
 */
#include "formats/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "picture/byte_order.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

bool CByteReader::Open(const char* path) {
  std::error_code error;
  // Folders open for reading too, but hold no bytes to read.
  if (path == nullptr || !std::filesystem::is_regular_file(path, error) || !stream_.OpenFile(path, 1)) return false;
  std::FILE* file = stream_.File();
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long length = std::ftell(file);
  if (length < 0) return false;
  length_ = static_cast<uint64_t>(length);
  stream_.Seek(0);
  buffer_.resize(kBufferSize);
  next_ = end_ = buffer_.data();
  position_ = 0;
  return true;
}

bool CByteReader::Fill() {
  if (AtEnd() || buffer_.empty()) return false;
  // Asking for no more than Remaining keeps a refill inside an end set by EndAt, even where the
  // file itself goes on.
  int want = static_cast<int>(std::min<uint64_t>(buffer_.size(), Remaining()));
  int moved = stream_.Read(buffer_.data(), want);
  if (moved <= 0) {
    length_ = position_;  // the file shrank while it was read
    return false;
  }
  next_ = buffer_.data();
  end_ = next_ + moved;
  return true;
}

bool CByteReader::Read(void* destination, uint64_t count) {
  if (count > Remaining()) return false;
  auto* out = static_cast<uint8_t*>(destination);
  while (count > 0) {
    if (next_ == end_ && !Fill()) return false;
    size_t part = static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(end_ - next_)));
    std::memcpy(out, next_, part);
    out += part;
    next_ += part;
    position_ += part;
    count -= part;
  }
  return true;
}

uint64_t CByteReader::ReadUpTo(void* destination, uint64_t count) {
  const uint64_t held = std::min(count, Remaining());
  return Read(destination, held) ? held : 0;
}

bool CByteReader::Skip(uint64_t count) {
  // This check also keeps position_ + count below from overflowing.
  if (count > Remaining()) return false;
  uint64_t buffered = static_cast<uint64_t>(end_ - next_);
  if (count <= buffered) {
    next_ += count;
    position_ += count;
    return true;
  }
  return SeekTo(position_ + count);
}

bool CByteReader::SeekTo(uint64_t offset) {
  if (offset > length_ || buffer_.empty()) return false;
  // Bytes already consumed stay in the buffer, so short moves back need no disk access. With
  // position_ 1200 and next_ 200 bytes in, the buffer starts at 1000, and a move to 1050 only sets
  // next_ 50 bytes in.
  uint64_t bufferStart = position_ - static_cast<uint64_t>(next_ - buffer_.data());
  if (offset >= bufferStart && offset <= position_ + static_cast<uint64_t>(end_ - next_)) {
    next_ = buffer_.data() + (offset - bufferStart);
    position_ = offset;
    return true;
  }
  stream_.Seek(static_cast<long>(offset));
  next_ = end_ = buffer_.data();
  position_ = offset;
  return true;
}

void CByteReader::EndAt(uint64_t end) {
  // The end can only move closer, and never behind the bytes already consumed, or Remaining would
  // wrap below zero.
  if (end >= length_ || end < position_) return;
  length_ = end;
  // Bytes already buffered beyond the new end are not handed out.
  if (static_cast<uint64_t>(end_ - next_) > length_ - position_) end_ = next_ + (length_ - position_);
}

bool CByteReader::Be16(uint32_t* value) {
  uint8_t b[2];
  if (!Read(b, 2)) return false;
  *value = ReadBe16(b);
  return true;
}

bool CByteReader::Be32(uint32_t* value) {
  uint8_t b[4];
  if (!Read(b, 4)) return false;
  *value = ReadBe32(b);
  return true;
}

bool CByteReader::Le16(uint32_t* value) {
  uint8_t b[2];
  if (!Read(b, 2)) return false;
  *value = ReadLe16(b);
  return true;
}

bool CByteReader::Le32(uint32_t* value) {
  uint8_t b[4];
  if (!Read(b, 4)) return false;
  *value = ReadLe32(b);
  return true;
}

bool UnpackBits(CByteReader& in, uint8_t* out, size_t count) {
  size_t produced = 0;
  while (produced < count) {
    int control = in.Byte();
    if (control < 0) return false;
    // The control byte is signed: 2 copies the next 3 bytes, while 254 reads as -2 and repeats one
    // byte 3 times.
    int n = static_cast<int8_t>(control);
    if (n >= 0) {
      size_t run = static_cast<size_t>(n) + 1;
      size_t kept = std::min(run, count - produced);
      // The part of a literal run beyond count is skipped in the input too, so the next call
      // starts on a control byte.
      if ((out ? in.ReadUpTo(out + produced, kept) < kept : !in.Skip(kept)) || !in.Skip(run - kept)) return false;
      produced += run;
    } else if (n != -128) {
      int value = in.Byte();
      if (value < 0) return false;
      size_t run = static_cast<size_t>(1 - n);
      if (out) std::memset(out + produced, value, std::min(run, count - produced));
      produced += run;
    }
  }
  return true;
}

bool PackedRowsWhole(CByteReader& in, uint64_t rows, size_t bytes) {
  const uint64_t start = in.Position();
  bool whole = true;
  // Decoding restarts for each row, so a run reaching past a row's end does not count toward the
  // next row.
  for (uint64_t row = 0; row < rows && whole; ++row) whole = UnpackBits(in, nullptr, bytes);
  in.SeekTo(start);
  return whole;
}
