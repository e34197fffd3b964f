/*
 * Joins and splits path text, and tests, lists, creates, deletes and copies files through POSIX
 * calls. Functions that take a folder and a name first pass them through JoinPath, so either may
 * be empty. Most status results are 1 for success and 0 for failure, but DeleteFileForced answers
 * 0 and -1. CopyFileChecked combines the existence test, the deletion and the raw byte copy, and
 * is the one function here that reports a failure to the user.
 */
#include "picture/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "picture/string_utils.h"
#include "platform/paths.h"
#include "platform/ui_hooks.h"

namespace {

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view pattern, bool fullPaths) {
  std::vector<std::string> names;
  // An empty folder is read as the current one. JoinPath then adds no prefix, so even the full
  // paths come out as bare names relative to that folder.
  for (const platform::FolderEntry& entry : platform::ReadFolder(folder.empty() ? "." : folder)) {
    if (entry.isRegularFile && !platform::IsHiddenFileName(entry.name) &&
        platform::MatchFileNamePattern(entry.name, pattern))
      names.push_back(entry.name);
  }
  SortStringsNoCase(names);
  if (fullPaths)
    for (std::string& name : names) name = JoinPath(folder, name);
  return names;
}

// Copies the bytes of one file into a new one; with `exclusive`, an existing target is an error. A
// partly written target is removed.
bool CopyFileContents(const std::string& source, const std::string& target, bool exclusive) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer. The check on the open descriptor
  // then refuses anything but a regular file.
  const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  // The new file takes the read, write and execute bits of the source, less the umask; set-id and
  // sticky bits are dropped. When this open fails nothing is unlinked, so an existing target
  // survives an exclusive copy.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (exclusive ? O_EXCL : 0),
                         info.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    // A signal can interrupt a read before any data arrives, which is no failure. Otherwise 0
    // means the end of the file and a negative result a real error.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    // A write may take fewer bytes than offered. If 40000 of 65536 are written, the next round
    // offers the remaining 25536 from offset 40000.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0;
      done += put > 0 ? put : 0;
    }
    if (!ok) break;
  }
  ::close(in);
  // Some file systems report a failed write only on close, so this result must be known before
  // deciding whether to keep the target.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(target.c_str());
  return ok;
}

// Compares device and inode, not path text. Since stat follows links, a symbolic or hard link to a
// file counts as that file. If either path is missing the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (name.empty()) return std::string(folder);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  path.append(name);
  return path;
}

int FileExists(const std::string& path) {
  if (path.empty()) return 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not block
  if (fd < 0) return 0;
  struct stat info {};
  // Devices and FIFOs count as files here, unlike in IsExistingFile.
  const bool file = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return file ? 1 : 0;
}

bool IsExistingFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int FileExistsIn(std::string_view folder, std::string_view name) {
  if (folder.empty() && name.empty()) return 0;
  return FileExists(JoinPath(folder, name));
}

int FolderExists(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  // For a folder, execute permission means the right to enter it, not to list it.
  return ::access(path.c_str(), X_OK) == 0 ? 1 : 0;
}

int CreateFolderPath(std::string_view folder, std::string_view name) {
  std::string path = JoinPath(folder, name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") return 1;
  if (path.empty()) return 0;
  // Trailing slashes are gone by now; otherwise the text before the last slash would be the folder
  // itself and not its parent.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    // The parent is tested first because the recursive call also answers 0 for a folder that
    // already exists. For "a/b/c" with only "a" present, the call for "a/b" finds "a", makes "a/b"
    // and returns 1, and then "c" is made. The recursion ends because each parent is shorter than
    // its path.
    if (!FolderExists(parent) && CreateFolderPath(parent, {}) == 0) return 0;
  }
  return ::mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

int DeleteFileForced(std::string_view folder, std::string_view name) {
  const std::string path = JoinPath(folder, name);
  struct stat info {};
  // lstat looks at a symbolic link itself, so a dangling link can be removed as well. Folders are
  // refused here because remove() would delete an empty one.
  if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  // Limited to regular files because chmod follows symbolic links and would change the file behind
  // the link.
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
  return std::remove(path.c_str()) == 0 ? 0 : -1;
}

int CopyFileChecked(std::string_view sourceFolder, std::string_view sourceName, std::string_view targetFolder,
                    std::string_view targetName, bool failIfExists) {
  const std::string source = JoinPath(sourceFolder, sourceName);
  const std::string target = JoinPath(targetFolder, targetName);
  bool copied = false;
  if (failIfExists) {
    struct stat info {};
    // A copy refused because the target exists counts as success. A copy that broke off midway has
    // already unlinked its target, so lstat finds nothing and the result stays false.
    copied = CopyFileContents(source, target, true) || ::lstat(target.c_str(), &info) == 0;
  } else if (FileExists(source) != 0 && !SameFile(source, target)) {
    // The target is only deleted when a copy can take its place.
    DeleteFileForced(targetFolder, targetName);
    // The result of the deletion can be ignored: -1 may just mean there was no target, and if an
    // old one is still there the exclusive open fails.
    copied = CopyFileContents(source, target, true);
  }
  if (copied) return 1;
  platform::Ui().MessageBox("Error", "Cannot copy file\n\t\"" + source + "\"\nTo\n\t\"" + target + "\".", false, true,
                            false);
  return 0;
}

// The file must open for reading even though only its size is wanted. A result of 0 can therefore
// mean an empty file, an unreadable one or something that is not a regular file.
std::int64_t GetFileLength(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  struct stat info {};
  const bool known = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  std::fclose(file);
  return known ? static_cast<std::int64_t>(info.st_size) : 0;
}

std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view pattern) {
  return ListMatchingFiles(folder, pattern, true);
}

std::vector<std::string> ListFolderFileNames(const std::string& folder, std::string_view pattern) {
  return ListMatchingFiles(folder, pattern, false);
}

std::string FindFileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // A path that ends with '/' gives an empty name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FindFileExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

void RemoveExtension(std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string::npos) fileName.resize(dot);
}

void RemoveNameExtension(std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // In "a.b/c" the dot at 1 comes before the slash at 3, so nothing is cut; "a.b/c.d" becomes
  // "a.b/c".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
}

std::string ExtractFolder(std::string_view path, bool trim) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // For "a/b/c.txt" this gives "a/b/", or "a/b" when trimmed.
  return std::string(path.substr(0, trim ? slash : slash + 1));
}

std::optional<std::string> ExtractPathComponent(std::string_view path, int n) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string rest(path);
  // The added slash closes the last component, so the loop can treat it like the others. An empty
  // path becomes "/", whose component 0 is an empty string and not nullopt.
  if (rest.empty() || rest.back() != '/') rest += '/';
  std::size_t start = 0;
  for (int index = 0;; ++index) {
    const std::size_t end = rest.find('/', start);
    if (end == std::string::npos || n < 0) return std::nullopt;
    // For "/usr/lib" and n = 1 the text is "usr/lib/": the first round ends at 3 and moves the
    // start to 4, the second ends at 7 and returns "lib". With n = 2 no further slash is found and
    // the result is nullopt.
    if (index == n) return rest.substr(start, end - start);
    start = end + 1;
  }
}

int GetWindowsAndCurrentFolder(std::string* windowsFolder, std::string* currentFolder) {
  if (windowsFolder != nullptr) *windowsFolder = platform::UserDataFolder();
  if (currentFolder != nullptr) *currentFolder = platform::CurrentFolder();
  return 1;
}
