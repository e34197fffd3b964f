#include "formats/reader_support.h"

#include <algorithm>
#include <cstring>

FileHandle OpenReadFile(const char* path) {
  if (path == nullptr) return nullptr;
  return FileHandle(std::fopen(path, "rb"));
}

int64_t FileLength(std::FILE* file) {
  long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  return length;
}

bool ReadExactly(std::FILE* file, void* destination, size_t count) {
  return std::fread(destination, 1, count, file) == count;
}

CBufferedInput::CBufferedInput(std::FILE* file, size_t capacity)
    : file_(file), buffer_(new uint8_t[capacity]), capacity_(capacity) {}

size_t CBufferedInput::Ensure(size_t n) {
  n = std::min(n, capacity_);
  if (length_ - position_ < n) {
    const size_t left = length_ - position_;
    std::memmove(buffer_.get(), buffer_.get() + position_, left);
    position_ = 0;
    length_ = left + std::fread(buffer_.get() + left, 1, capacity_ - left, file_);
  }
  return std::min(n, length_ - position_);
}
