#include "modules/lanyard/webtools/profile_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace {

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Removes the first occurrence of the character, wherever it lies.
void EraseFirst(std::string& line, char c) {
  const size_t at = line.find(c);
  if (at != std::string::npos) line.erase(at, 1);
}

}  // namespace

void CProfileFile::Clear() {
  path_.clear();
  sections_.clear();
}

int CProfileFile::SetPath(const std::string& path) {
  Clear();
  path_ = path;
  return 1;
}

int CProfileFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  SetPath(path);
  std::string section;
  std::string line;
  while (std::getline(in, line, '\n')) {
    // A line longer than the layout allows was never written by this store; it is skipped whole.
    if (line.size() > kMaxLine + 1) continue;
    EraseFirst(line, '\r');
    if (!line.empty() && line[0] == '\t') line.erase(0, 1);
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      if (section.size() > kMaxSectionName) section.resize(kMaxSectionName);
      continue;
    }
    const size_t equals = line.find('=');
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
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    fs::remove(path, error);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  unsigned lines = 0;
  for (const Section& section : sections_) lines += static_cast<unsigned>(section.entries.size()) + 2;
  bool written = std::fprintf(file, "%u\r\n", lines) > 0;
  for (const Section& section : sections_) {
    written = written && std::fprintf(file, "[%s]\r\n", section.name.c_str()) > 0;
    for (const Entry& entry : section.entries) {
      written = written && std::fprintf(file, "\t%s=%s\r\n", entry.key.c_str(), entry.value.c_str()) > 0;
    }
    written = written && std::fputs("\r\n", file) >= 0;
  }
  if (std::fclose(file) != 0 || !written) return 0;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, error);
  return 1;
}

CProfileFile::Section* CProfileFile::FindSection(const std::string& name) {
  for (Section& section : sections_) {
    if (SameName(section.name, name)) return &section;
  }
  return nullptr;
}

CProfileFile::Entry* CProfileFile::FindKey(Section* section, const std::string& key) {
  if (!section) return nullptr;
  for (Entry& entry : section->entries) {
    if (SameName(entry.key, key)) return &entry;
  }
  return nullptr;
}

const std::string* CProfileFile::GetValue(const std::string& section, const std::string& key) {
  const Entry* entry = FindKey(FindSection(section), key);
  return entry ? &entry->value : nullptr;
}

int CProfileFile::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  Section* found = FindSection(section);
  if (!found) {
    sections_.push_back({section, {}});
    found = &sections_.back();
  }
  if (Entry* entry = FindKey(found, key)) {
    entry->value = value;
  } else {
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
