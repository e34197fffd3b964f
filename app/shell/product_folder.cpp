/*
 * Finds where the program is installed and repairs the stored settings that depend on it.
 * RepairProductDir settles the product folder first, and its result is passed to
 * RepairCompanionRuntimePath and RepairHelpDir. Both append relative paths straight to it, so it
 * must end in '/'. Each repair returns a usable stored value unchanged and writes only when it has
 * a replacement.
 */
#include "app/shell/product_folder.h"

#include <sys/stat.h>

#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/paths.h"

namespace {

// stat follows symbolic links, so a link to a regular file also passes; an empty path or a failed
// stat answers false.
bool IsFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The folder part of a path without its trailing separator ("/a/b/c" gives "/a/b", "/c" gives "").
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Strips two levels: "/opt/ovx/programs/orvexky" becomes "/opt/ovx/programs", then "/opt/ovx", and
// WithSlash ends it with '/'.
std::string DeriveProductDir(const std::string& programPath) {
  const std::string programFolder = ParentOf(platform::ToPosixSeparators(programPath));
  return WithSlash(ParentOf(programFolder));
}

// The file test is passed in, so the choice between the stored and the derived folder can be made
// without touching the disk.
std::string ResolveProductDir(const std::string& stored, const std::string& programPath,
                              const std::function<bool(const std::string&)>& isFile) {
  if (!stored.empty()) {
    const std::string folder = WithSlash(platform::ToPosixSeparators(stored));
    if (isFile(folder + kProgramRelativePath)) return folder;
  }
  return DeriveProductDir(programPath);
}

std::string RepairProductDir(const std::string& programPath) {
  const std::string stored = ReadSettingString("", kProductDirValue, "");
  const std::string folder = ResolveProductDir(stored, programPath, IsFile);
  // A stored folder that holds the program stays as it was written.
  if (folder != WithSlash(platform::ToPosixSeparators(stored))) WriteSettingString("", kProductDirValue, folder);
  return folder;
}

// A stored path that names a regular file wins. Otherwise the shipped library is recorded only if
// it exists; with neither present the registry keeps its old value.
void RepairCompanionRuntimePath(const std::string& productDir) {
  const std::string stored = ReadRegistryString(RegistryRoot::CurrentUser, kGreltKey, kGreltValue, "");
  if (IsFile(platform::ToPosixSeparators(stored))) return;
  const std::string shipped = productDir + "programs/grelt2.wdl";
  if (IsFile(shipped)) WriteRegistryString(RegistryRoot::CurrentUser, kGreltKey, kGreltValue, shipped);
}

std::string RepairHelpDir(const std::string& productDir) {
  std::string help = ReadSettingString("", kHelpDirValue, "");
  // Separators are converted only for this test; a valid stored folder is returned in its own
  // spelling.
  if (!IsFolder(platform::ToPosixSeparators(help))) {
    help = productDir + "Help/en/";
    WriteSettingString("", kHelpDirValue, help);
  }
  return help;
}

std::string RepairHttpDir() {
  std::string base = ReadSettingString("", kHttpDirValue, "");
  if (base.empty()) {
    base = kDefaultHttpDir;
    WriteSettingString("", kHttpDirValue, base);
  }
  return base;
}
