/*
 * Works on names, patterns and paths purely as strings of bytes; nothing here looks at the disk.
 * The functions share no state and can be called in any order. Paths are built and split at '/',
 * and only SplitStartPath accepts a backslash, which it converts first. Functions that look for a
 * separator or a dot count on substr and min to turn "not found" into the end of the text.
 */
#include "ovxdlg/file_names.h"

#include <algorithm>

#include "include/path_buffer.h"
#include "platform/text_case.h"

namespace {

// The longest name of one file or folder, in bytes.
constexpr size_t kLongestFileName = 255;

}  // namespace

std::string FirstExtension(std::string_view pattern) {
  // A pattern of one character, such as "*", has nothing behind its wildcard and gives an empty
  // extension.
  if (pattern.size() < 2) return {};
  const std::string_view rest = pattern.substr(1);
  return std::string(rest.substr(0, rest.find_first_of(";,")));
}

std::string NameForType(const std::string& name, std::string_view pattern) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos || pattern == "*.*") return name;
  const size_t dot = name.rfind('.');
  // Without a dot, rfind gives npos and substr keeps the whole name: with "*.tga", "sky" becomes
  // "sky.tga" and "a.b.bmp" becomes "a.b.tga".
  return name.substr(0, dot) + FirstExtension(pattern);
}

std::string CompleteSaveName(const std::string& name, const std::string* pattern, std::string_view defaultExtension) {
  // A '.' at any position counts, so "sky." is left as it is.
  if (name.find('.') != std::string::npos) return name;
  if (pattern != nullptr) {
    const std::string first = pattern->substr(0, pattern->find(';'));
    // Only the first pattern decides: "*.Bmp;*.dib" turns "sky" into "sky.Bmp". A lone "*" adds
    // nothing, and the default extension is not used for it either.
    if (first != "*.*") return name + (first.size() > 1 ? first.substr(1) : std::string());
  }
  return defaultExtension.empty() ? name : name + "." + std::string(defaultExtension);
}

SplitPath SplitStartPath(std::string_view path) {
  std::string text(path);
  // Done before the search, so that the last separator is found whichever kind it is:
  // "pics\old/a.bmp" splits into "pics/old/" and "a.bmp".
  std::replace(text.begin(), text.end(), '\\', '/');
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos) return {std::string(), text};
  return {text.substr(0, slash + 1), text.substr(slash + 1)};
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  // An empty folder adds no '/', which would turn a relative name into an absolute path.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string TypedPath(const std::string& folder, const std::string& name) {
  // The test for an empty name must come first, since front() on an empty string is undefined. An
  // empty name gives the folder itself.
  return !name.empty() && name.front() == '/' ? name : JoinFolder(folder, name);
}

bool NamesFitFileSystem(std::string_view path) {
  size_t at = 0;
  // The loop also visits the part after a final '/', which is empty and passes. When no '/' is
  // left, end is path.size(), so at moves one past it and the loop ends.
  while (at <= path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    if (end - at > kLongestFileName) return false;
    at = end + 1;
  }
  return true;
}

std::vector<std::string> DistinctPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(';', at), text.size());
    const std::string_view pattern = text.substr(at, end - at);
    const bool known = std::any_of(patterns.begin(), patterns.end(),
                                   [&](const std::string& p) { return platform::EqualsNoCase(p, pattern); });
    // Empty pieces are dropped and the first spelling stays: "*.bmp;;*.BMP;*.tga" gives "*.bmp"
    // and "*.tga".
    if (!pattern.empty() && !known) patterns.emplace_back(pattern);
    at = end + 1;
  }
  return patterns;
}

std::string QuotedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\"" + name + "\"";
  return text;
}

// The strict comparison keeps one byte for the terminating zero, so the longest path that fits has
// kOvxPathBufferSize - 1 bytes.
bool FitsPathBuffer(std::string_view path) { return path.size() < static_cast<size_t>(kOvxPathBufferSize); }

bool CopyPathToBuffer(const std::string& path, char* buffer) {
  if (!FitsPathBuffer(path)) return false;
  std::copy(path.begin(), path.end(), buffer);
  buffer[path.size()] = '\0';
  return true;
}

std::string ParentFolder(const std::string& folder) {
  std::string text = folder;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // With its trailing slashes gone, "/a/b/" is "/a/b", and cutting after the last slash leaves
  // "/a/". The loop above stops at one character so that "/" survives. A text without any slash,
  // even an empty one, answers the root.
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string("/") : text.substr(0, slash + 1);
}
