/*
 * Keeps sections and entries in vectors, in order of first appearance, and finds them through hash
 * maps from lower-case name to vector position. Loading passes each parsed line to SetValue, so
 * parsed and programmatic changes follow one path, and saving walks the vectors. Nothing but Clear
 * removes elements, which keeps the stored positions valid. FindSection, FindKey and GetValue hand
 * out pointers into the vectors, so a later SetValue that adds an element may leave them dangling.
 */
#include "modules/lanyard/webtools/profile_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Names compare without regard to case: the indexes hold them in lower case.
std::string IndexName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Removes the first occurrence of the character, wherever it lies.
void EraseFirst(std::string& line, char c) {
  const size_t at = line.find(c);
  if (at != std::string::npos) line.erase(at, 1);
}

}  // namespace

void CProfileFile::Clear() {
  path_.clear();
  sections_.clear();
  sectionIndex_.clear();
}

int CProfileFile::SetPath(const std::string& path) {
  Clear();
  path_ = path;
  return 1;
}

int CProfileFile::Load(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileSize) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  // This clears the store, so it has to come after the size and open checks that may still answer
  // 0.
  SetPath(path);
  std::string section;
  std::string line;
  while (std::getline(in, line, '\n')) {
    // A line longer than the layout allows was never written by this store; it is skipped whole.
    if (line.size() > kMaxLine + 1) continue;
    // The length check above still counts the CR, hence its extra character of allowance.
    EraseFirst(line, '\r');
    if (!line.empty() && line[0] == '\t') line.erase(0, 1);
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      // Text after the bracket is dropped, so "[Side]x" gives "Side"; without a closing bracket
      // the rest of the line is the name. A header alone creates no section: that happens at its
      // first key.
      section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      if (section.size() > kMaxSectionName) section.resize(kMaxSectionName);
      continue;
    }
    const size_t equals = line.find('=');
    // Two-character lines are dropped even with an equals sign: "a=" is ignored while "ab=" stores
    // an empty text. The count line has no equals sign and falls out here too. The split is at the
    // first one, so "k=v=w" gives "v=w".
    if (line.size() > 2 && equals != std::string::npos) {
      SetValue(section, line.substr(0, equals), line.substr(equals + 1));
    }
  }
  return 1;
}

int CProfileFile::SaveAs(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    // A file saved earlier is read-only, so it is made writable before removal. Errors here are
    // passed over, because the open below decides the result.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    fs::remove(path, error);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  unsigned lines = 0;
  // Each section adds its header and closing blank line to its entries; the count line leaves
  // itself out. Sections of 3 and 1 entries give 5 + 3 = 8.
  for (const Section& section : sections_) lines += static_cast<unsigned>(section.entries.size()) + 2;
  bool written = std::fprintf(file, "%u\r\n", lines) > 0;
  for (const Section& section : sections_) {
    written = written && std::fprintf(file, "[%s]\r\n", section.name.c_str()) > 0;
    for (const Entry& entry : section.entries) {
      written = written && std::fprintf(file, "\t%s=%s\r\n", entry.key.c_str(), entry.value.c_str()) > 0;
    }
    written = written && std::fputs("\r\n", file) >= 0;
  }
  // The close stands first in the condition so that it runs even after a failed write.
  if (std::fclose(file) != 0 || !written) return 0;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, error);
  return 1;
}

CProfileFile::Section* CProfileFile::FindSection(const std::string& name) {
  const auto found = sectionIndex_.find(IndexName(name));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

CProfileFile::Entry* CProfileFile::FindKey(Section* section, const std::string& key) {
  if (!section) return nullptr;
  const auto found = section->keyIndex.find(IndexName(key));
  return found == section->keyIndex.end() ? nullptr : &section->entries[found->second];
}

const std::string* CProfileFile::GetValue(const std::string& section, const std::string& key) {
  const Entry* entry = FindKey(FindSection(section), key);
  return entry ? &entry->value : nullptr;
}

int CProfileFile::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  Section* found = FindSection(section);
  if (!found) {
    // The size before the push is the position the new section will get.
    sectionIndex_.emplace(IndexName(section), sections_.size());
    sections_.push_back({section, {}, {}});
    found = &sections_.back();
  }
  if (Entry* entry = FindKey(found, key)) {
    // The entry keeps its place and the spelling of its first key; just the value changes.
    entry->value = value;
  } else {
    found->keyIndex.emplace(IndexName(key), found->entries.size());
    found->entries.push_back({key, value});
  }
  return 1;
}

int16_t CProfileFile::GetInt(const std::string& section, const std::string& key, int defaultValue) {
  const std::string* value = GetValue(section, key);
  return static_cast<int16_t>(value ? std::atoi(value->c_str()) : defaultValue);
}

int16_t CProfileFile::SetInt(const std::string& section, const std::string& key, int value) {
  const auto cut = static_cast<int16_t>(value);
  return SetValue(section, key, std::to_string(cut)) ? cut : 0;
}
