// Whole-file replacement that never leaves a half-written file, and an advisory lock shared between
// processes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes the bytes to a new file beside the target, flushes it to disk and renames it over the target,
// so that the target holds either its old or its new contents, never a mix. An existing target keeps its
// permission bits. On failure the target is untouched, the new file removed, and the reason (when asked
// for) names the step that failed.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// An exclusive flock() on a lock file, created when missing, held for the life of the object. Blocks until
// the lock is granted; Locked() is false when the file cannot be opened or locked.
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
