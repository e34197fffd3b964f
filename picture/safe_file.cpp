/*
 * Writes data to a temporary file beside the target and renames it over the target on commit. The
 * constructor opens that file, Write stops accepting data after the first failure, and a
 * successful Commit ends the sequence. Until then the destructor treats the temporary file as
 * abandoned and deletes it.
 */
#include "picture/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {
std::atomic<unsigned> temporaryCounter{0};
}

CSafeFileWriter::CSafeFileWriter(const std::string& path) : path_(path) {
  for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
    temporaryPath_ = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter++);
    const int fd = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      close(fd);
      std::remove(temporaryPath_.c_str());
      break;
    }
  }
  if (file_ == nullptr) temporaryPath_.clear();
}

CSafeFileWriter::~CSafeFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_ && !temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
}

bool CSafeFileWriter::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return false;
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

bool CSafeFileWriter::Commit() {
  if (file_ == nullptr) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  // fclose stands first in the expression so the handle is released even when flushing or syncing
  // has already failed.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) return false;
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}
