// Registry access by root and key path, as the settings of the whole suite use it.
//
// A key path is text of components each ended by '\' ("Software\Brelix\OrvexKy\Options\"): only
// components followed by '\' count, text after the last '\' is ignored, and an empty component names the
// same key again. Every value is stored as text.
#pragma once

#include <optional>
#include <string>

#include "platform/registry_store.h"

using platform::RegistryRoot;

// An opened key: its root and its normalised path ("" for the root itself).
struct RegistryKey {
  RegistryRoot root = RegistryRoot::CurrentUser;
  std::string path;
};

// The key that a path names (only components followed by '\'), normalised.
std::string RegistryKeyPath(const std::string& path);

// Opens every component of the path in turn; nothing when one is missing.
std::optional<RegistryKey> OpenRegistryPath(RegistryRoot root, const std::string& path);

// The value as text, up to a NUL it may hold; the default when the key or value is missing.
std::string ReadRegistryString(RegistryRoot root, const std::string& path, const std::string& value,
                               const std::string& defaultText);
// The value read as "%d" does (a missing value reads as empty text); the default when the text does not
// start with a number.
int ReadRegistryInt(RegistryRoot root, const std::string& path, const std::string& value, int defaultValue);
// The same number held to lower..upper: a stored number beyond the range reads as the bound it passed.
int ReadRegistryInt(RegistryRoot root, const std::string& path, const std::string& value, int defaultValue, int lower,
                    int upper);

// Create every missing key of the path, then store the text (or the number's "%d" text). The store's
// status: kRegistrySuccess (0) when stored.
long WriteRegistryString(RegistryRoot root, const std::string& path, const std::string& value,
                         const std::string& text);
long WriteRegistryInt(RegistryRoot root, const std::string& path, const std::string& value, int number);

// Deletes the named sub-key of the key with everything below it. Returns 0, or the store's error (2 when
// the sub-key does not exist).
long DeleteRegistryTree(const RegistryKey& key, const std::string& subKey);
// The same below a key path; nothing when the path is missing.
void DeleteRegistrySubTree(RegistryRoot root, const std::string& path, const std::string& subKey);

// The raw bytes of a value; nothing when the path or the value is missing.
std::optional<std::string> ReadRegistryBinary(RegistryRoot root, const std::string& path, const std::string& value);
