// A file known by its device and inode, so that it is recognised under any name that leads to it.
#pragma once

#include <sys/stat.h>

#include <optional>

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; nothing when it cannot be read.
inline std::optional<FileIdentity> IdentityOfOpenFile(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}
