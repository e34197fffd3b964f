// A small in-memory store of named sections of key=value texts, with its own text file layout: a
// line-count line, "[section]" headers and tab-indented "key=value" lines, CR LF at every line end.
// Section and key names compare without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CProfileFile {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> keyIndex;  // lower-case key -> its entry
  };

  // Lines longer than this are skipped when reading; section names are cut to kMaxSectionName.
  static constexpr size_t kMaxLine = 259;
  static constexpr size_t kMaxSectionName = 251;
  // Larger files are refused: a button description is a few hundred bytes.
  static constexpr std::uintmax_t kMaxFileSize = 1 << 20;

  void Clear();
  int SetPath(const std::string& path);
  // Reads a file into the cleared store; 0 (the store unchanged) when it cannot be opened or is larger
  // than kMaxFileSize.
  int Load(const std::string& path);
  int Save() { return SaveAs(path_); }
  // Replaces any file at the path (read-only or not) and leaves the new one read-only; 0 when it cannot be
  // created or written.
  int SaveAs(const std::string& path);

  Section* FindSection(const std::string& name);
  Entry* FindKey(Section* section, const std::string& key);
  // Null when the key is missing.
  const std::string* GetValue(const std::string& section, const std::string& key);
  int SetValue(const std::string& section, const std::string& key, const std::string& value);
  // atoi of the value (a missing key gives the default), cut to 16 bits.
  int16_t GetInt(const std::string& section, const std::string& key, int defaultValue);
  // Stores the low 16 bits as signed decimal text and answers them.
  int16_t SetInt(const std::string& section, const std::string& key, int value);

  const std::vector<Section>& Sections() const { return sections_; }

 private:
  std::string path_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // lower-case name -> its section
};
