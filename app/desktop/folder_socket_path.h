// The name by which a local socket file inside a folder is bound and reached. A socket's name holds at
// most 107 bytes, which a long folder (a runtime folder the user names) exceeds, and the toolkit's local
// sockets take names as UTF-8 text, which a folder of other bytes is not: then the file is named through
// an open descriptor of its folder, /proc/self/fd/<n>/<name>, which names the same file whatever the
// folder's length and bytes. Other programs reach the socket at its ordinary path in the same way.
#pragma once

#include <string>

class CFolderSocketPath {
 public:
  CFolderSocketPath(const std::string& folder, const std::string& name);
  ~CFolderSocketPath();
  CFolderSocketPath(const CFolderSocketPath&) = delete;
  CFolderSocketPath& operator=(const CFolderSocketPath&) = delete;

  // The name to bind or connect to (valid while this object lives); empty when the folder's path cannot
  // be used as it is and the folder cannot be opened.
  const std::string& Name() const { return name_; }
  // The socket file's ordinary path, for messages.
  const std::string& FilePath() const { return path_; }

 private:
  std::string path_;
  std::string name_;
  int folderFd_ = -1;
};
