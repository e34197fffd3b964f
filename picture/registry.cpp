/*
 * Reads, writes and deletes settings in the platform's registry store, keeping values as text. The
 * functions that take a path reduce it with RegistryKeyPath first, so they agree on which key a
 * given path names. Integer reads and writes go through the string functions, and the ranged read
 * goes through the plain one.
 */
#include "picture/registry.h"

#include <algorithm>

#include "platform/numbers.h"

std::string RegistryKeyPath(const std::string& path) {
  const std::size_t last = path.rfind('\\');
  if (last == std::string::npos) return {};
  // For "A\B\c" this keeps "A\B": the last separator goes together with the text after it.
  return platform::NormaliseKeyPath(path.substr(0, last));
}

std::optional<RegistryKey> OpenRegistryPath(RegistryRoot root, const std::string& path) {
  RegistryKey key{root, RegistryKeyPath(path)};
  if (!platform::RegistryKeyExists(root, key.path)) return std::nullopt;
  return key;
}

std::string ReadRegistryString(RegistryRoot root, const std::string& path, const std::string& value,
                               const std::string& defaultText) {
  auto data = platform::RegistryReadValue(root, RegistryKeyPath(path), value);
  if (!data) return defaultText;
  const std::size_t nul = data->find('\0');
  // Only text reads cut at the first NUL; ReadRegistryBinary returns the bytes uncut.
  if (nul != std::string::npos) data->resize(nul);
  return *data;
}

int ReadRegistryInt(RegistryRoot root, const std::string& path, const std::string& value, int defaultValue) {
  // The empty default makes a missing value fail to parse just as non-numeric text does, so both
  // end at defaultValue.
  return platform::ParseIntPrefix(ReadRegistryString(root, path, value, "")).value_or(defaultValue);
}

int ReadRegistryInt(RegistryRoot root, const std::string& path, const std::string& value, int defaultValue, int lower,
                    int upper) {
  // The default is clamped too: 0 with a range of 1..10 reads as 1. std::clamp requires lower <=
  // upper.
  return std::clamp(ReadRegistryInt(root, path, value, defaultValue), lower, upper);
}

long WriteRegistryString(RegistryRoot root, const std::string& path, const std::string& value,
                         const std::string& text) {
  return platform::RegistryWriteValue(root, RegistryKeyPath(path), value, text);
}

long WriteRegistryInt(RegistryRoot root, const std::string& path, const std::string& value, int number) {
  return WriteRegistryString(root, path, value, platform::FormatInt(number));
}

long DeleteRegistryTree(const RegistryKey& key, const std::string& subKey) {
  return platform::RegistryDeleteTree(key.root, key.path + '\\' + subKey);
}

void DeleteRegistrySubTree(RegistryRoot root, const std::string& path, const std::string& subKey) {
  // The status of the delete is dropped, so callers can't tell a missing path from a failed
  // delete.
  if (auto key = OpenRegistryPath(root, path)) DeleteRegistryTree(*key, subKey);
}

std::optional<std::string> ReadRegistryBinary(RegistryRoot root, const std::string& path, const std::string& value) {
  return platform::RegistryReadValue(root, RegistryKeyPath(path), value);
}
