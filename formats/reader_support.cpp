#include "formats/reader_support.h"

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
