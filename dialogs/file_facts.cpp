/*
 * Turns one path into displayable facts with a single statx call, and changes two of those facts
 * with chmod and a rename. Reading and changing split the path with the same helpers, so the name
 * tested for a leading '.' is also the name that gets renamed. Nothing is kept between calls:
 * after a change the caller must go on with the returned path, since the old one may be gone.
 */
#include "dialogs/file_facts.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The path without one trailing '/' (the root stays "/").
std::string Trimmed(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::string NameOf(const std::string& trimmed) {
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string FolderOf(const std::string& trimmed) {
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}

std::string OwnerText(uid_t uid, gid_t gid) {
  std::string text;
  // The name is copied at once, because getpwuid returns storage that a later call may overwrite.
  if (const passwd* user = getpwuid(uid)) text = user->pw_name;
  else text = std::to_string(uid);
  text += ':';
  if (const group* owners = getgrgid(gid)) text += owners->gr_name;
  else text += std::to_string(gid);
  return text;
}

std::string PermissionText(mode_t mode) {
  const char letters[] = "rwxrwxrwx";
  std::string text(9, '-');
  // Bit 0 is the owner's read bit, 0400, and each step moves one place right: 0640 gives
  // "rw-r-----".
  for (int bit = 0; bit < 9; ++bit)
    if (mode & (0400 >> bit)) text[bit] = letters[bit];
  return text;
}

}  // namespace

std::optional<FileFacts> ReadFileFacts(const std::string& path) {
  struct statx status {};
  // With no flags statx follows a symbolic link, so the numbers are the target's while the name
  // stays the link's.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return std::nullopt;
  FileFacts facts;
  const std::string trimmed = Trimmed(path);
  facts.name = NameOf(trimmed);
  facts.folder = FolderOf(trimmed);
  facts.size = status.stx_size;
  facts.owner = OwnerText(status.stx_uid, status.stx_gid);
  facts.permissions = PermissionText(status.stx_mode);
  facts.created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
  facts.modified = status.stx_mtime.tv_sec;
  facts.accessed = status.stx_atime.tv_sec;
  facts.readOnly = (status.stx_mode & 0222) == 0;
  facts.hidden = !facts.name.empty() && facts.name[0] == '.' && facts.name != "." && facts.name != "..";
  facts.system = status.stx_uid == 0;
  return facts;
}

std::string FormatFileTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[128];
  if (std::strftime(text, sizeof text, "%A, %B %d, %Y %I:%M:%S %p", &local) == 0) return {};
  return text;
}

std::string ApplyFileAttributes(const std::string& path, bool readOnly, bool hidden) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return path;
  const mode_t mode = status.st_mode & 07777;
  // Making a file writable adds only the owner's bit, and only when no write bit is set: 0444
  // becomes 0644, while 0464 stays as it is.
  const mode_t wanted = readOnly ? (mode & ~mode_t{0222}) : ((mode & 0222) != 0 ? mode : (mode | S_IWUSR));
  if (wanted != mode) chmod(path.c_str(), wanted);
  const std::string trimmed = Trimmed(path);
  const std::string name = NameOf(trimmed);
  if (name.empty() || name == "." || name == "..") return path;
  const bool isHidden = name[0] == '.';
  if (isHidden == hidden) return path;
  std::string newName = hidden ? "." + name : name.substr(1);
  // The name "..." without its first dot would be "..", the parent folder.
  if (newName.empty() || newName == "." || newName == "..") return path;
  const std::string target = FolderOf(trimmed) + newName;
  // Never replace another file: the new name must be free.
  struct stat existing {};
  if (lstat(target.c_str(), &existing) == 0) return path;
  // The flag makes the system refuse the rename if a file took the name after the lstat above.
  if (renameat2(AT_FDCWD, trimmed.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) return path;
  return target;
}
