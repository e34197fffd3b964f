/*
 * Parses the file once into nested maps and answers lookups from memory. Load empties the maps
 * before it opens the file, so after a failed load Get finds nothing.
 */
#include "setup/ini_file.h"

#include <fstream>

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool CIniFile::Load(const std::string& path) {
  sections_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Keys* section = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == ';') continue;
    if (text[0] == '[') {
      const std::size_t close = text.find(']');
      // In "[Files]" the bracket closes at 6, so 5 characters are taken; without it the rest of
      // the line is the name. A section named again continues the earlier one.
      section = &sections_[Trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1))];
      continue;
    }
    // The first '=' divides, so a=b=c gives the key a and the value b=c.
    const std::size_t equals = text.find('=');
    if (section == nullptr || equals == std::string::npos) continue;
    // The first occurrence of a key holds, as later duplicates are never reached by a reader.
    section->emplace(Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)));
  }
  return true;
}

std::string CIniFile::Get(const std::string& section, const std::string& key) const {
  const auto found = sections_.find(section);
  if (found == sections_.end()) return std::string();
  const auto value = found->second.find(key);
  return value == found->second.end() ? std::string() : value->second;
}
