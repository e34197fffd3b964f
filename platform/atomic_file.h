// Whole-file replacement that never leaves a half-written file, and an advisory lock shared between
// processes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Writes a file through a new temporary file beside it, which is flushed to disk and renamed over the
// target only once every byte has been written and the file closed: the target holds either its old or
// its new contents, never a mix, and a failed write never destroys the previous file. An existing target
// keeps its permission bits.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False when the temporary file could not be created.
  bool IsOpen() const { return file_ != nullptr; }
  // False once any write has failed.
  bool Write(const void* data, std::size_t size);
  // Flushes and closes the temporary file and renames it onto the target; false when any step failed.
  bool Commit();
  // Which step failed and why, after a failure.
  const std::string& Reason() const { return reason_; }

 private:
  bool Fail(const std::string& step);

  std::string path_;
  std::string temporaryPath_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool committed_ = false;
  std::string reason_;
};

// Replaces a file's contents with the bytes through an AtomicFileWriter; on failure the reason (when
// asked for) names the step that failed.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// An exclusive flock() on a lock file, created when missing, held for the life of the object. Blocks until
// the lock is granted; Locked() is false when the file cannot be opened or locked. The holder may delete
// the lock file: whoever was waiting on it then locks the file that stands at the path afterwards.
class FileLock {
 public:
  explicit FileLock(const std::string& lockPath);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace platform
