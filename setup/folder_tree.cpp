/*
 * Lists and deletes folder contents, judging each entry by its own type and not by what a link
 * points to. ListFiles and ListFolders share one scan, and DeleteFolderTree uses both to empty a
 * folder before rmdir, which succeeds only on an empty one.
 */
#include "setup/folder_tree.h"

#include <unistd.h>

#include <filesystem>

#include "platform/paths.h"
#include "setup/setup_paths.h"

namespace fs = std::filesystem;

namespace {

// The names of the folder's entries of one kind; links count as files.
std::vector<std::string> ListEntries(const std::string& folder, bool folders, const std::string& pattern) {
  std::vector<std::string> out;
  std::error_code error;
  fs::directory_iterator it(folder, error), end;
  // An error ends the scan quietly and the names found so far are returned; a folder that cannot
  // be opened gives an empty list.
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (platform::IsHiddenFileName(name)) continue;
    std::error_code statusError;
    const bool isFolder = fs::is_directory(it->symlink_status(statusError));
    if (statusError || isFolder != folders) continue;
    if (!folders && !platform::MatchFileNamePattern(name, pattern)) continue;
    out.push_back(JoinSetupPath(folder, name));
  }
  return out;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
  return ListEntries(folder, false, pattern);
}

std::vector<std::string> ListFolders(const std::string& folder) { return ListEntries(folder, true, "*.*"); }

void DeleteFolderTree(const std::string& folder, const std::string& name, bool withSubFolders, bool withFiles) {
  const std::string path = JoinSetupPath(folder, name);
  std::error_code error;
  // A link standing where the folder should be is removed, never entered.
  if (!fs::is_directory(fs::symlink_status(path, error))) return;
  if (withFiles)
    for (const std::string& file : ListFiles(path, "*.*")) ::unlink(file.c_str());
  // The list is complete before the first deletion, and its entries are full paths, hence the
  // empty name in the recursion.
  if (withSubFolders)
    for (const std::string& sub : ListFolders(path)) DeleteFolderTree(sub, "", true, withFiles);
  // Fails without a report when anything is left, such as sub-folders that were not to be deleted.
  RemoveFolder(path, "");
}

bool RemoveFolder(const std::string& folder, const std::string& name) {
  return ::rmdir(JoinSetupPath(folder, name).c_str()) == 0;
}
