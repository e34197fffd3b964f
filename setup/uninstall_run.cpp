#include "setup/uninstall_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/registry_store.h"
#include "setup/setup_keys.h"
#include "setup/setup_paths.h"
#include "setup/uninstall_log.h"

namespace {

using platform::RegistryRoot;

// Deletes the key when it holds nothing, then each parent in turn while it holds nothing either, so that
// the keys made on the way to the removed ones go too.
void DeleteEmptyKeys(RegistryRoot root, const std::string& keyPath) {
  for (std::string key = platform::NormaliseKeyPath(keyPath); !key.empty();) {
    if (!platform::RegistrySubKeys(root, key).empty() || !platform::RegistryValueNames(root, key).empty()) return;
    platform::RegistryDeleteKey(root, key);
    const std::size_t slash = key.rfind('\\');
    key.resize(slash == std::string::npos ? 0 : slash);
  }
}

std::size_t Depth(const std::string& path) { return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); }

}  // namespace

int RunUninstall(const std::string& logPath, std::vector<std::string>* failures) {
  const auto read = ReadUninstallLog(logPath);
  if (!read) return 0;
  const std::vector<UninstallLogLine>& lines = *read;
  auto fail = [&](const std::string& text) {
    if (failures != nullptr) failures->push_back(text);
  };

  std::vector<std::string> createdFolders;
  for (const UninstallLogLine& line : lines)
    if (line.kind == "CreateDir" && !line.text.empty() && line.text[0] == '/') createdFolders.push_back(line.text);

  // Files first; a link is removed itself, never what it points to, and a folder is never taken for a file.
  std::set<std::string> emptiedFolders;
  for (const UninstallLogLine& line : lines) {
    if (line.kind != "CreateFile") continue;
    if (line.text.empty() || line.text[0] != '/') {
      fail("Not an absolute path: " + line.text);
      continue;
    }
    struct stat info {};
    if (::lstat(line.text.c_str(), &info) != 0) continue;  // already gone, or never made by the program
    if (S_ISDIR(info.st_mode)) {
      fail("A folder stands where a file was installed: " + line.text);
      continue;
    }
    if (::unlink(line.text.c_str()) != 0) {
      fail("Cannot delete " + line.text + ": " + std::strerror(errno));
      continue;
    }
    // The folders between the file and the created folder that holds it were made by the extraction.
    for (const std::string& created : createdFolders) {
      if (!IsUnderFolder(line.text, created)) continue;
      for (std::string folder = FolderOf(line.text); IsUnderFolder(folder, created); folder = FolderOf(folder))
        emptiedFolders.insert(folder);
    }
  }
  std::string programName;
  for (const UninstallLogLine& line : lines) {
    // An empty key would name the whole of Software\Brelix.
    if (line.kind == "CreateReg" && !platform::NormaliseKeyPath(line.text).empty()) {
      platform::RegistryDeleteTree(RegistryRoot::CurrentUser, std::string(kBrelixKey) + line.text);
      DeleteEmptyKeys(RegistryRoot::CurrentUser, std::string(kBrelixKey) + line.text);
    } else if (line.kind == "CreateUIReg" && !platform::NormaliseKeyPath(line.text).empty()) {
      platform::RegistryDeleteTree(RegistryRoot::LocalMachine, std::string(kUninstallKey) + (programName = line.text));
      DeleteEmptyKeys(RegistryRoot::LocalMachine, std::string(kUninstallKey) + programName);
    }
  }
  for (const UninstallLogLine& line : lines) {
    if (line.kind != "DataType" || programName.empty()) continue;
    if (platform::RegistryReadValue(RegistryRoot::CurrentUser, kInstalledProgramsKey, programName) == line.text)
      platform::RegistryDeleteValue(RegistryRoot::CurrentUser, kInstalledProgramsKey, programName);
    DeleteEmptyKeys(RegistryRoot::CurrentUser, kInstalledProgramsKey);
  }

  // Store files left holding nothing go too, and the store's folder once nothing else is in it.
  platform::RegistryRemoveEmptyHives();
  ::unlink(logPath.c_str());

  // Folders last, the deepest first, so that the log's own folder and the folders made above it go too.
  std::vector<std::string> folders(emptiedFolders.begin(), emptiedFolders.end());
  folders.insert(folders.end(), createdFolders.begin(), createdFolders.end());
  folders.push_back(FolderOf(logPath));
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
  for (const std::string& folder : folders) ::rmdir(folder.c_str());  // stays when anything else is in it
  return 1;
}
