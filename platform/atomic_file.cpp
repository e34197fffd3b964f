#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::atomic<unsigned> gTemporaryCounter{0};

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  // Only plain files are replaced: renaming over a device, a pipe or a folder would change what the path is.
  struct stat previous {};
  const bool exists = ::stat(path.c_str(), &previous) == 0;
  if (exists && !S_ISREG(previous.st_mode)) {
    errno = S_ISDIR(previous.st_mode) ? EISDIR : EINVAL;
    Fail("cannot replace " + path);
    return;
  }
  int fd = -1;
  // The temporary file is named after the target; a target whose name is already near the longest a file
  // name may be gets a short hidden name in the same folder instead.
  std::string stem = path + ".tmp.";
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporaryPath_ = stem + std::to_string(::getpid()) + "." + std::to_string(gTemporaryCounter++);
    fd = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENAMETOOLONG && stem == path + ".tmp.") {
      const size_t slash = path.find_last_of('/');
      stem = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ovx.tmp.";
      continue;
    }
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    Fail("cannot create " + temporaryPath_);
    temporaryPath_.clear();
    return;
  }
  if (exists) ::fchmod(fd, previous.st_mode & 07777);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    Fail("cannot open " + temporaryPath_);
    ::close(fd);
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

bool AtomicFileWriter::Fail(const std::string& step) {
  if (reason_.empty()) reason_ = step + ": " + std::strerror(errno);
  failed_ = true;
  return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (file_ == nullptr || failed_) return false;
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) return Fail("cannot write " + temporaryPath_);
  return true;
}

bool AtomicFileWriter::Commit() {
  if (file_ == nullptr || failed_) return false;
  bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  if (!ok) Fail("cannot write " + temporaryPath_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (ok && !closed) ok = Fail("cannot close " + temporaryPath_);
  if (!ok) return false;
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return Fail("cannot replace " + path_);
  committed_ = true;
  return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason) {
  AtomicFileWriter writer(path);
  const bool ok = writer.Write(bytes.data(), bytes.size()) && writer.Commit();
  if (!ok && reason != nullptr) *reason = writer.Reason();
  return ok;
}

FileLock::FileLock(const std::string& lockPath) {
  // Its holder may remove the lock file: a lock granted on a file that no longer stands at the path is let
  // go and taken again on the file that does, so that two holders never lock two different files.
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    int result;
    do {
      result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return;
    struct stat held {};
    struct stat current {};
    if (::fstat(fd_, &held) == 0 && ::stat(lockPath.c_str(), &current) == 0 && held.st_dev == current.st_dev &&
        held.st_ino == current.st_ino) {
      locked_ = true;
      return;
    }
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace platform
