#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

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
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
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
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/tmp";
}

std::string UserDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
    return std::string(data) + "/orvexky";
  return HomeFolder() + "/.local/share/orvexky";
}

}  // namespace platform
