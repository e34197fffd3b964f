// One hive of the registry store in memory, and its text file form.
//
// Keys are held in one sorted map by full path, so that a key's descendants follow it in one run: paths
// compare component by component without regard to case. Only keys that were created themselves are
// stored; their parents exist through them, so a deep path costs its own length once, not once per
// parent. Every stored path keeps the case its existing parents, and then the caller, gave it.
#pragma once

#include <cstddef>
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

// Bounds on a key path: components per path and bytes per component. Longer paths are refused by the
// store and read as damaged lines from a file.
inline constexpr std::size_t kMaxKeyDepth = 512;
inline constexpr std::size_t kMaxKeyNameLength = 255;
// Longest line the text form may hold; a longer one is damaged.
inline constexpr std::size_t kMaxHiveLineLength = 1 << 20;

// True when a normalised key path keeps within the bounds.
bool IsValidKeyPath(std::string_view path);

class RegistryHive {
 public:
  using Values = std::map<std::string, std::string, LessNoCase>;

  RegistryHive();

  // Paths given here are already normalised ("A\B", "" for the hive's root).
  bool HasKey(std::string_view path) const;
  const Values* FindValues(std::string_view path) const;
  // Creates the key (its parents then exist through it); answers whether anything was added.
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
  // Reads the text form; lines that cannot be understood (or break the bounds above) are skipped and
  // counted. Time and space grow in proportion to the text.
  static RegistryHive Parse(std::string_view text, int* badLines);

 private:
  using KeyMap = std::map<std::string, Values, KeyPathLess>;
  // The path as the hive already spells its existing leading components.
  std::string SpelledAsStored(std::string_view path) const;

  KeyMap keys_;
};

}  // namespace platform
