/*
 * Steps down from the target folder one open descriptor at a time, so each name is resolved
 * against the folder actually entered. In the last folder the caller's fill function writes a
 * temporary file, which then gets its mode, is closed and is renamed, in that order. When one of
 * these steps fails, the temporary file is unlinked.
 */
#include "setup/entry_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "setup/setup_text.h"

namespace {

class CDescriptor {
 public:
  explicit CDescriptor(int fd = -1) : fd_(fd) {}
  ~CDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  CDescriptor(const CDescriptor&) = delete;
  CDescriptor& operator=(const CDescriptor&) = delete;
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Get() const { return fd_; }
  // Gives up ownership without closing, so that WriteFileUnder can close the file itself and see
  // the result.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Reads errno, so it must run before another call can change it.
bool Fail(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text + " (" + std::strerror(errno) + ")";
  return false;
}

// A hidden name of at most 26 bytes, whatever the length of the final name, so that a final name as long
// as the file system allows still gets its temporary.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  return ".ovx" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

bool WriteFileUnder(const std::string& targetFolder, const std::vector<std::string>& components, unsigned mode,
                    const FillFile& fill, std::string* reason, const std::optional<FileIdentity>& kept) {
  if (components.empty()) return Fail(reason, "no file name");
  CDescriptor folder(::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) return Fail(reason, "cannot open the target folder");
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const char* name = components[i].c_str();
    // A name already there is accepted at this point; the openat below decides whether it is a
    // real folder.
    if (::mkdirat(folder.Get(), name, 0755) != 0 && errno != EEXIST)
      return Fail(reason, "cannot create folder " + ShownName(components[i]));
    // O_NOFOLLOW refuses a link standing in the folder's place, whatever it points to.
    const int next = ::openat(folder.Get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return Fail(reason, "cannot enter folder " + ShownName(components[i]));
    folder.Reset(next);
  }
  const std::string& name = components.back();
  // Compared by device and inode, so a hard link to the kept file is caught under another name
  // too; a name not there yet passes.
  if (kept) {
    struct stat existing {};
    if (::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        FileIdentity{existing.st_dev, existing.st_ino} == *kept) {
      if (reason != nullptr) *reason = "the name is that of the uninstall log, which is kept";
      return false;
    }
  }
  std::string temporary;
  CDescriptor file;
  // O_EXCL makes a taken name fail with EEXIST, and only then is the next counter value tried;
  // another error ends the loop.
  for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
    temporary = TemporaryName();
    file.Reset(::openat(folder.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0 && errno != EEXIST) break;
  }
  if (file.Get() < 0) return Fail(reason, "cannot create " + ShownName(name));
  std::string fillReason;
  bool written = fill(file.Get(), &fillReason);
  if (written && ::fchmod(file.Get(), mode) != 0) written = Fail(&fillReason, "cannot give " + ShownName(name) + " its mode");
  // The close stands first so that it runs even after a failed fill; an error reported only on
  // closing still prevents the rename.
  written = ::close(file.Release()) == 0 && written;
  // renameat replaces a link at the final name by the file; it never writes through it.
  if (written && ::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) == 0) return true;
  // Kept because unlinkat may change errno before Fail reads it.
  const int savedErrno = errno;
  ::unlinkat(folder.Get(), temporary.c_str(), 0);
  if (!fillReason.empty()) {
    if (reason != nullptr) *reason = fillReason;
    return false;
  }
  errno = savedErrno;
  return Fail(reason, "cannot write " + ShownName(name));
}
