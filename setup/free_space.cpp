#include "setup/free_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>

namespace {

// The path itself when it exists, else the nearest folder above it that does.
std::filesystem::path ExistingAncestor(const std::string& path) {
  std::error_code error;
  std::filesystem::path at = std::filesystem::absolute(path, error).lexically_normal();
  while (!error && !std::filesystem::exists(at, error) && at.has_relative_path()) at = at.parent_path();
  return error ? std::filesystem::path() : at;
}

}  // namespace

std::int64_t GetFreeSpaceKB(const std::string& path) {
  const std::filesystem::path at = ExistingAncestor(path);
  struct statvfs info {};
  if (at.empty() || ::statvfs(at.c_str(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) / 1024;
}

std::string VolumeOf(const std::string& path) {
  std::filesystem::path at = ExistingAncestor(path);
  struct stat info {};
  if (at.empty() || ::stat(at.c_str(), &info) != 0) return std::string();
  // Walk up while the parent is on the same device.
  while (at.has_relative_path()) {
    struct stat parent {};
    if (::stat(at.parent_path().c_str(), &parent) != 0 || parent.st_dev != info.st_dev) break;
    at = at.parent_path();
  }
  return at.string();
}
