/*
 * Builds folder and file paths from loosely written names and decides whether a relative name may
 * be used below a given folder. JoinSetupPath only tidies separators and lets ".." through, so
 * names that must stay inside a folder go through ResolveUnder, which has PlainComponents judge
 * the text alone and then follows the links on disk. FolderOf and FileNameOf split only on '/', so
 * a name with '\' needs ReplaceChar or JoinSetupPath first. Nothing here keeps state between
 * calls.
 */
#include "setup/setup_paths.h"

#include <filesystem>

std::string ReplaceChar(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

std::string JoinSetupPath(const std::string& folder, std::string_view name) {
  std::string tail = ReplaceChar(std::string(name), '\\', '/');
  // Leading separators are dropped so that a rooted name is still appended to the folder: "/opt/"
  // with "\x\y" gives "/opt/x/y".
  std::size_t skip = 0;
  while (skip < tail.size() && tail[skip] == '/') ++skip;
  tail.erase(0, skip);
  if (folder.empty()) return tail;
  if (tail.empty()) return folder;
  return folder.back() == '/' ? folder + tail : folder + "/" + tail;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::vector<std::string>> PlainComponents(std::string_view name, std::string* why) {
  const auto refuse = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.front() == '/' || name.front() == '\\') return refuse("the name is absolute: it would write outside the target folder");
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (drive) return refuse("the name starts with a drive: it would write outside the target folder");
  std::vector<std::string> components;
  std::string current;
  // Takes the component read so far; the reason it cannot be taken, or none.
  auto take = [&]() -> const char* {
    if (current == "..") return "the name goes up a folder through \"..\": it would write outside the target folder";
    if (current.empty() || current == ".") return "the name holds an empty or \".\" folder name";
    components.push_back(current);
    current.clear();
    return nullptr;
  };
  for (const char c : name) {
    // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and would
    // count as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return refuse("the name holds a control character");
    if (c == '/' || c == '\\') {
      if (const char* reason = take()) return refuse(reason);
    } else {
      current += c;
    }
  }
  // The last component has no separator after it, so it is taken here; for "a/" it is empty and
  // the name is refused.
  if (const char* reason = take()) return refuse(reason);
  return components;
}

std::optional<std::string> ResolveUnder(const std::string& base, std::string_view name) {
  const auto components = PlainComponents(name);
  if (!components) return std::nullopt;
  std::error_code error;
  const std::filesystem::path canonicalBase = std::filesystem::weakly_canonical(base, error);
  if (error || !canonicalBase.is_absolute()) return std::nullopt;
  std::filesystem::path joined = canonicalBase;
  for (const std::string& component : *components) joined /= component;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(joined, error);
  if (error) return std::nullopt;
  const std::string baseText = canonicalBase.string();
  const std::string resolvedText = resolved.string();
  // The closing '/' keeps "/data/application" from passing as lying under "/data/app"; a base of
  // "/" already ends in one.
  const std::string prefix = baseText.back() == '/' ? baseText : baseText + "/";
  if (resolvedText.compare(0, prefix.size(), prefix) != 0 || resolvedText.size() == prefix.size()) return std::nullopt;
  // The joined path is returned, not the resolved one, so links below the base stay in it as they
  // are named.
  return joined.string();
}

bool IsUnderFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

std::string PrintableText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }
