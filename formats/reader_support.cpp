/*
 * Opens and measures picture files, limits picture size by the coded bytes present, and refills a
 * forward buffer as decoders consume it.
 */
#include "formats/reader_support.h"

#include <algorithm>
#include <cstring>

#include "picture/picture.h"

namespace {

constexpr uint64_t kPictureBytesPerFileByte = 64;
constexpr uint64_t kPictureBytesAnyFileMay = uint64_t{32} << 20;

}  // namespace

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

bool PictureFitsFile(int64_t codedBytes, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
  // The product is taken in 64 bits: 96000 bytes by 32000 rows would overflow a signed 32-bit int.
  return PictureBytesFitFile(codedBytes, uint64_t{ComputeDibStride(24, width)} * static_cast<uint64_t>(height));
}

bool PictureBytesFitFile(int64_t codedBytes, uint64_t pictureBytes) {
  // A negative length, such as FileLength's -1, counts as 0 instead of wrapping to a huge unsigned
  // share.
  const uint64_t fileShare = static_cast<uint64_t>(std::max<int64_t>(codedBytes, 0)) * kPictureBytesPerFileByte;
  return pictureBytes <= std::max(kPictureBytesAnyFileMay, fileShare);
}

CBufferedInput::CBufferedInput(std::FILE* file, size_t capacity)
    : file_(file), buffer_(new uint8_t[capacity]), capacity_(capacity) {}

size_t CBufferedInput::Ensure(size_t n) {
  n = std::min(n, capacity_);
  // The subtraction is unsigned, so callers must not Skip past the bytes available.
  if (length_ - position_ < n) {
    const size_t left = length_ - position_;
    // Unread bytes move to the front, making earlier Data() pointers stale: with capacity 8,
    // length 8 and position 6, two move and up to six are read.
    std::memmove(buffer_.get(), buffer_.get() + position_, left);
    position_ = 0;
    length_ = left + std::fread(buffer_.get() + left, 1, capacity_ - left, file_);
  }
  return std::min(n, length_ - position_);
}
