// One hive of the registry store in memory, and its text file form.
//
// Keys are held in one sorted map by full path, so that a key's descendants follow it in one run: paths
// compare component by component without regard to case. Every stored path keeps the case it was
// created with.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_case.h"

namespace platform {

// Orders key paths component by component: '\' sorts before every other byte.
struct KeyPathLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class RegistryHive {
 public:
  using Values = std::map<std::string, std::string, LessNoCase>;

  RegistryHive();

  // Paths given here are already normalised ("A\B", "" for the hive's root).
  bool HasKey(std::string_view path) const;
  const Values* FindValues(std::string_view path) const;
  // Creates the key and its missing parents; answers whether anything was added.
  bool CreateKey(std::string_view path);
  // Stores a value (creating the key path); answers whether the hive changed.
  bool SetValue(std::string_view path, std::string_view name, std::string_view data);
  bool DeleteValue(std::string_view path, std::string_view name);
  // Removes the key with every key below it; the root only loses its values and sub-keys.
  void DeleteTree(std::string_view path);
  bool HasSubKeys(std::string_view path) const;
  std::vector<std::string> SubKeys(std::string_view path) const;

  // The text file form: a header line, then one "[key path]" line per key followed by its values as
  // "name"="data" lines. Bytes that are not printable UTF-8 are escaped.
  std::string Serialise() const;
  // Reads the text form; lines that cannot be understood are skipped and counted.
  static RegistryHive Parse(std::string_view text, int* badLines);

 private:
  std::map<std::string, Values, KeyPathLess> keys_;
};

}  // namespace platform
