/*
 * Matches file names, lists folders and works out the user's folders. Errors from the file system
 * come back as an empty result or a cleared flag rather than as exceptions. The user's folders are
 * worked out from the environment anew at each call, and those for data, cache and pictures fall
 * back on a path below HomeFolder.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/text_case.h"

namespace platform {

std::string ToPosixSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool MatchFileNamePattern(std::string_view name, std::string_view pattern) {
  // The matching below would ask for a dot, which a name such as "README" lacks.
  if (pattern == "*.*") return true;
  // Greedy match with one back-tracking point: the latest '*' and where its run of characters ends.
  std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      // On a mismatch the latest '*' takes in one more character and the pattern after it starts
      // over. With "aaab" and "*a*b" the second star is met at index 1; 'b' fails there and at 2,
      // then fits at 3. Earlier stars need no second try, since the latest can take in whatever
      // they would.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up and trailing stars, which may match nothing, are skipped; whatever is left
  // of the pattern would need another character.
  return p == pattern.size();
}

bool IsHiddenFileName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::vector<FolderEntry> ReadFolder(const std::string& folder, bool* readable) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  if (readable != nullptr) *readable = !error;
  for (; !error && it != end; it.increment(error)) {
    FolderEntry entry;
    entry.name = it->path().filename().string();
    // Kept apart from `error`, which would end the loop: an entry whose status cannot be read,
    // such as a dangling link, is still listed, with both flags false.
    std::error_code statusError;
    const auto status = it->status(statusError);  // follows links
    entry.isFolder = !statusError && std::filesystem::is_directory(status);
    entry.isRegularFile = !statusError && std::filesystem::is_regular_file(status);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string CurrentFolder() {
  std::error_code error;
  auto path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

std::string HomeFolder() {
  // An empty HOME counts as unset.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/tmp";
}

std::string UserDataFolder() {
  // The XDG rules have relative paths ignored, so only a value starting with '/' counts.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
    return std::string(data) + "/orvexky";
  return HomeFolder() + "/.local/share/orvexky";
}

std::string UserCacheFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
    return std::string(cache) + "/orvexky";
  return HomeFolder() + "/.cache/orvexky";
}

std::string PicturesFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dirsFile = (config != nullptr && config[0] == '/' ? std::string(config)
                                                                      : HomeFolder() + "/.config") +
                               "/user-dirs.dirs";
  if (std::FILE* file = std::fopen(dirsFile.c_str(), "r")) {
    char line[1024];
    std::string found;
    // Reading goes on after a hit, so the last usable entry in the file wins.
    while (std::fgets(line, sizeof line, file) != nullptr) {
      // XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path, in double quotes.
      std::string_view text(line);
      constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
      if (text.substr(0, kKey.size()) != kKey) continue;
      text.remove_prefix(kKey.size());
      const size_t close = text.find('"');
      if (close == std::string_view::npos) continue;
      text = text.substr(0, close);
      // "$HOME/Bilder" loses its first 5 characters and gets the home folder in front. A value
      // that is neither of this form nor absolute leaves `found` as it was.
      if (text.substr(0, 5) == "$HOME") found = HomeFolder() + std::string(text.substr(5));
      else if (!text.empty() && text[0] == '/') found = std::string(text);
    }
    std::fclose(file);
    // A file without a usable entry ends at the same default as a missing file.
    if (!found.empty()) return found;
  }
  return HomeFolder() + "/Pictures";
}

}  // namespace platform
