// FolderListing: the entries of a folder, or the roots of the machine, with display names, full paths
// and kinds, as the directory tree and the file lists collect them. Hidden names start with '.';
// patterns compare without regard to case ("*.*" is every file). Listing never changes the process's
// current folder.
#pragma once

#include <QIcon>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The kinds of listed entries and of directory-tree items.
enum EntryKind : int {
  kEntryRoot = 0,      // the caller's root item: opening it lists the roots of the machine
  kEntryDrive = 1,     // a root: "/", the home folder or a mounted volume
  kEntryParent = 2,    // ".." (listings only)
  kEntryFolder = 3,
  kEntryFile = 4,      // also the placeholder under an unopened root
  kEntryNoFile = 5,    // the placeholder under an unopened folder
  kEntryBranch = 10,   // the caller's branch: opening and closing only switch its picture
};

class FolderListing {
 public:
  // No entries and no callback.
  void Clear();
  // No entries; the callback stays.
  void Free();

  // Adds an entry named after the text after its last '/'; the path is the text itself for the
  // parent, folder and file kinds, empty for the others. An entry of the same kind and name (compared
  // byte for byte) is not added twice. Answers the count.
  std::size_t Add(const std::string& text, int kind);
  // "/", the home folder and every mounted volume on a device that can be entered, as roots.
  void AddDrives();
  // The sub-folders (hidden ones only when asked), and ".." below the top of the file system.
  void AddFolders(const std::string& folder, bool includeHidden);
  // The regular files matching the pattern (hidden ones only when asked); each is also handed to the
  // file callback.
  void AddFiles(const std::string& folder, const std::string& pattern, bool includeHidden);
  // By kind, then by name without regard to case (names equal but for case in byte order).
  void Sort();

  std::size_t Count() const { return names_.size(); }
  // Null beyond the count.
  const std::string* GetName(std::size_t index) const;
  const std::string* GetPath(std::size_t index) const;
  // 0 beyond the count.
  int GetKind(std::size_t index) const;
  // The entry's own icon; null beyond the count or when it has none.
  QIcon GetIcon(std::size_t index) const;

  std::function<void(const std::string& path)> fileCallback;

 private:
  void Push(std::string name, std::string path, int kind);

  std::vector<std::string> names_;
  std::vector<std::string> paths_;
  std::vector<int> kinds_;
  std::set<std::pair<int, std::string>> listed_;
};
