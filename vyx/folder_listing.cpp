/*
 * Collects folder entries and machine roots in three parallel vectors for name, path and kind,
 * which share one index. Everything added passes through Push, which asks the set listed_ whether
 * that kind and name are already there. The adders append in the order they meet things, so a
 * caller runs them first and Sort last. The getters check their index and answer with null, 0 or
 * an empty icon beyond the end.
 */
#include "vyx/folder_listing.h"

#include <QStorageInfo>

#include <algorithm>
#include <numeric>

#include "picture/file_helpers.h"
#include "platform/paths.h"
#include "platform/text_case.h"
#include "platform/ui_hooks.h"
#include "vyx/file_icons.h"

void FolderListing::Clear() {
  Free();
  fileCallback = nullptr;
}

void FolderListing::Free() {
  names_.clear();
  paths_.clear();
  kinds_.clear();
  listed_.clear();
}

void FolderListing::Push(std::string name, std::string path, int kind) {
  // Runs before the moves because the set needs its own copy of the name; a repeat returns here
  // with all three vectors untouched, so they stay equally long.
  if (!listed_.emplace(kind, name).second) return;
  names_.push_back(std::move(name));
  paths_.push_back(std::move(path));
  kinds_.push_back(kind);
}

std::size_t FolderListing::Add(const std::string& text, int kind) {
  const bool hasPath = kind == kEntryParent || kind == kEntryFolder || kind == kEntryFile;
  Push(FindFileName(text), hasPath ? text : std::string(), kind);
  return Count();
}

void FolderListing::AddDrives() {
  const platform::WaitCursorScope wait;
  const std::string home = platform::HomeFolder();
  for (const std::string& root : {std::string("/"), home})
    if (FolderExists(root)) Push(root, root, kEntryDrive);
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // "/" and home must be skipped by path: with a label the name would be "/ (label)", which the
    // set does not see as a repeat of "/".
    const std::string path = volume.rootPath().toStdString();
    // Volumes on devices only: the kernel's own file systems and loop-mounted packages are no drives.
    if (!volume.isValid() || !volume.device().startsWith("/dev/") || volume.device().startsWith("/dev/loop") ||
        path == "/" || path == home || !FolderExists(path))
      continue;
    const std::string label = volume.name().toStdString();
    Push(label.empty() ? path : path + " (" + label + ")", path, kEntryDrive);
  }
}

void FolderListing::AddFolders(const std::string& folder, bool includeHidden) {
  const platform::WaitCursorScope wait;
  bool readable = false;
  const std::vector<platform::FolderEntry> entries = platform::ReadFolder(folder, &readable);
  // Returning here keeps ".." out too, so an unreadable folder adds nothing at all.
  if (!readable) return;
  for (const platform::FolderEntry& entry : entries)
    if (entry.isFolder && (includeHidden || !platform::IsHiddenFileName(entry.name)))
      Add(JoinPath(folder, entry.name), kEntryFolder);
  // A path of slashes only, or an empty one, has no parent to offer.
  if (folder.find_first_not_of('/') != std::string::npos) Add(JoinPath(folder, ".."), kEntryParent);
}

void FolderListing::AddFiles(const std::string& folder, const std::string& pattern, bool includeHidden) {
  const platform::WaitCursorScope wait;
  for (const platform::FolderEntry& entry : platform::ReadFolder(folder)) {
    if (!entry.isRegularFile || (!includeHidden && platform::IsHiddenFileName(entry.name)) ||
        !platform::MatchFileNamePattern(entry.name, pattern))
      continue;
    const std::string path = JoinPath(folder, entry.name);
    Add(path, kEntryFile);
    if (fileCallback) fileCallback(path);
  }
}

void FolderListing::Sort() {
  std::vector<std::size_t> order(Count());
  // Sorts indices instead of strings, so one order can be applied to all three vectors. The
  // strings are moved out only after sorting, since the comparison reads them. Within a kind names
  // are unique, so the byte comparison settles every tie.
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    if (kinds_[a] != kinds_[b]) return kinds_[a] < kinds_[b];
    const int byName = platform::CompareNoCase(names_[a], names_[b]);
    return byName != 0 ? byName < 0 : names_[a] < names_[b];
  });
  std::vector<std::string> names, paths;
  std::vector<int> kinds;
  for (std::size_t i : order) {
    names.push_back(std::move(names_[i]));
    paths.push_back(std::move(paths_[i]));
    kinds.push_back(kinds_[i]);
  }
  names_ = std::move(names);
  paths_ = std::move(paths);
  kinds_ = std::move(kinds);
}

const std::string* FolderListing::GetName(std::size_t index) const {
  return index < Count() ? &names_[index] : nullptr;
}

const std::string* FolderListing::GetPath(std::size_t index) const {
  return index < Count() ? &paths_[index] : nullptr;
}

int FolderListing::GetKind(std::size_t index) const { return index < Count() ? kinds_[index] : 0; }

QIcon FolderListing::GetIcon(std::size_t index) const {
  return index < Count() ? GetFileIcon(paths_[index]) : QIcon();
}
