/*
 * Reads or writes bytes through a stdio file or a block of memory, with mode_ 1 for reading and 0
 * for writing. Opening calls go through Reset first, so a stream can be reused without closing it.
 * Read and Write share position_ for memory, while a file keeps its own place. A failed write sets
 * writeFailed_, which Close reports and the next opening clears.
 */
#include "formats/stream.h"

#include <cstring>

#include "formats/reader_support.h"

namespace {
constexpr uint32_t kGrowStep = 0x100000;
constexpr size_t kMaxPath = 1023;
}  // namespace

void CStream::Reset() {
  if (file_)
    std::fclose(file_);
  mode_ = 1;
  inMemory_ = 0;
  readBlock_ = nullptr;
  ownedBlock_.reset();
  length_ = 0;
  position_ = 0;
  file_ = nullptr;
  lastCount_ = 0;
  path_.clear();
  byteCount_ = 0;
  pendingBits_ = 0;
  bitPosition_ = UINT32_MAX;
  writeFailed_ = false;
}

int CStream::OpenFile(const std::string& path, int readFlag) {
  Reset();
  mode_ = readFlag;
  bitPosition_ = readFlag ? UINT32_MAX : 7;
  // Only the stored copy is cut to 1023 bytes; the file is opened by its full path.
  path_ = path.substr(0, kMaxPath);
  file_ = std::fopen(path.c_str(), readFlag ? "rb" : "wb");
  return file_ ? 1 : 0;
}

int CStream::OpenMemory(const void* block, uint32_t size) {
  Reset();
  mode_ = 1;
  inMemory_ = 1;
  // The block is borrowed, so it must outlive its use here.
  readBlock_ = static_cast<const uint8_t*>(block);
  length_ = size;
  return 1;
}

int CStream::CreateMemory(uint32_t size) {
  Reset();
  mode_ = 0;
  inMemory_ = 1;
  bitPosition_ = 7;
  // At least one byte is asked for, since calloc may return null for size 0, which would look like
  // a failure.
  ownedBlock_.reset(static_cast<uint8_t*>(std::calloc(size ? size : 1, 1)));
  if (!ownedBlock_) {
    writeFailed_ = true;
    return 0;
  }
  length_ = size;
  return 1;
}

// Reads what another stream has written, borrowing its block: that stream must be a different one
// and must not grow, close or be reopened meanwhile. The length is its position_, which leaves out
// spare capacity.
void CStream::OpenWritten(const CStream& other) {
  Reset();
  mode_ = 1;
  inMemory_ = 1;
  readBlock_ = other.Buffer();
  length_ = other.position_;
}

int CStream::Close() {
  const bool failed = writeFailed_;
  ownedBlock_.reset();
  readBlock_ = nullptr;
  bool closeFailed = false;
  if (file_) {
    // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write.
    closeFailed = std::fclose(file_) != 0 && mode_ == 0;
    file_ = nullptr;
  }
  position_ = 0;
  length_ = 0;
  writeFailed_ = failed || closeFailed;
  return writeFailed_ ? 0 : 1;
}

int CStream::Grow() {
  if (uint64_t(length_) + kGrowStep > UINT32_MAX)
    return 0;
  void* grown = std::realloc(ownedBlock_.get(), length_ + kGrowStep);
  if (!grown)
    return 0;
  // realloc has already given up the old block; resetting without this release would free it
  // again.
  ownedBlock_.release();
  ownedBlock_.reset(static_cast<uint8_t*>(grown));
  length_ += kGrowStep;
  return 1;
}

// Memory writes return the byte count, file writes 1 for success, even for no bytes.
uint32_t CStream::Write(const void* data, uint32_t itemSize, uint32_t itemCount) {
  const uint64_t bytes = uint64_t(itemSize) * itemCount;
  if (inMemory_) {
    if (mode_ != 0 || !ownedBlock_) {
      writeFailed_ = true;
      return 0;
    }
    if (bytes > UINT32_MAX - uint64_t(position_)) {
      writeFailed_ = true;
      return 0;
    }
    // Grow once to the needed size in whole 1 MB steps, so that a large write moves the block once.
    while (uint64_t(length_) < position_ + bytes) {
      // Rounds up: length 100, position 90 and 2,000,000 bytes lack 1,999,990, so two steps make
      // the length 2,097,252.
      const uint64_t steps = (position_ + bytes - length_ + kGrowStep - 1) / kGrowStep;
      if (uint64_t(length_) + steps * kGrowStep > UINT32_MAX) {
        writeFailed_ = true;
        return 0;
      }
      void* grown = std::realloc(ownedBlock_.get(), length_ + steps * kGrowStep);
      if (!grown) {
        writeFailed_ = true;
        return 0;
      }
      ownedBlock_.release();
      ownedBlock_.reset(static_cast<uint8_t*>(grown));
      length_ += uint32_t(steps * kGrowStep);
    }
    if (bytes)
      std::memcpy(ownedBlock_.get() + position_, data, bytes);
    position_ += uint32_t(bytes);
    byteCount_ = position_;
    return uint32_t(bytes);
  }
  if (!file_ || mode_ != 0) {
    writeFailed_ = true;
    return 0;
  }
  byteCount_ += int64_t(bytes);
  if (bytes == 0)
    return 1;
  if (std::fwrite(data, size_t(bytes), 1, file_) != 1) {
    writeFailed_ = true;
    return 0;
  }
  return 1;
}

int CStream::Read(void* destination, int n) {
  int moved = 0;
  if (n > 0) {
    if (inMemory_) {
      const uint8_t* block = Buffer();
      // Seek may leave the position past the end, where nothing is left to read.
      const uint32_t left = position_ < length_ ? length_ - position_ : 0;
      moved = int(uint32_t(n) < left ? uint32_t(n) : left);
      if (moved)
        std::memcpy(destination, block + position_, size_t(moved));
      position_ += uint32_t(moved);
    } else if (file_) {
      moved = int(std::fread(destination, 1, size_t(n), file_));
    }
  }
  lastCount_ = moved;
  byteCount_ += moved;
  FlushBits();
  return moved;
}

int CStream::FlushBits() {
  // When writing, a byte goes out even if no bits are pending, so a second call adds a zero byte.
  if (mode_ == 0) {
    const uint8_t pending = pendingBits_;
    Write(&pending, 1, 1);
    pendingBits_ = 0;
    bitPosition_ = 7;
  } else {
    bitPosition_ = UINT32_MAX;
  }
  return 1;
}

// Memory is at its end once the last byte is taken, a file only after a read has run into the end.
bool CStream::AtEnd() const {
  if (inMemory_)
    return position_ >= length_;
  return !file_ || std::feof(file_) != 0;
}

int64_t CStream::InputLength() const {
  if (inMemory_)
    return length_;
  return file_ ? FileLength(file_) : -1;
}

long CStream::Tell() const {
  if (inMemory_)
    return long(position_);
  return file_ ? std::ftell(file_) : 0;
}

void CStream::Seek(long offset) {
  if (inMemory_) {
    position_ = offset < 0 ? 0 : uint32_t(offset);
    return;
  }
  if (file_)
    std::fseek(file_, offset, SEEK_SET);
}
