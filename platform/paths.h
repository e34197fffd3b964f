// POSIX paths: folder reading, file-name patterns and the user's folders. Nothing here changes the
// process's current folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A stored path with '\' separators (as older settings may hold) in '/' form.
std::string ToPosixSeparators(std::string_view path);

// Matches a file name against a pattern of '*' (any run of characters) and '?' (one character),
// without regard to case. "*.*" matches every name, with or without a dot.
bool MatchFileNamePattern(std::string_view name, std::string_view pattern);

// Names starting with '.' are hidden.
bool IsHiddenFileName(std::string_view name);

struct FolderEntry {
  std::string name;
  bool isFolder = false;       // a folder, or a link to one
  bool isRegularFile = false;  // a regular file, or a link to one
};

// The entries of a folder without "." and "..", in no particular order; empty when it cannot be read,
// which `readable` (when given) tells apart from an empty folder.
std::vector<FolderEntry> ReadFolder(const std::string& folder, bool* readable = nullptr);

// The process's current folder; empty when it cannot be told.
std::string CurrentFolder();
// The user's home folder ($HOME, else the password database).
std::string HomeFolder();
// The suite's per-user data folder: $XDG_DATA_HOME/orvexky, else ~/.local/share/orvexky.
std::string UserDataFolder();
// The suite's per-user cache folder: $XDG_CACHE_HOME/orvexky, else ~/.cache/orvexky.
std::string UserCacheFolder();
// The user's pictures folder: XDG_PICTURES_DIR of the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs,
// else ~/.config/user-dirs.dirs), else ~/Pictures.
std::string PicturesFolder();

}  // namespace platform
