// The registry store of one process: each hive file parsed once and kept in memory while the file is
// unchanged, changes written as one atomic replacement under the hive's lock file, and batches that
// gather many changes into one write. Only the settings library compiles this in; everything else
// reaches it through the library's exports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/registry_store.h"

namespace platform::store {

// Paths are normalised key paths; status codes as in registry_store.h.
bool KeyExists(RegistryRoot root, const std::string& path);
long CreateKey(RegistryRoot root, const std::string& path);
std::optional<std::string> ReadValue(RegistryRoot root, const std::string& path, const std::string& name);
long WriteValue(RegistryRoot root, const std::string& path, const std::string& name, const std::string& data);
long DeleteValue(RegistryRoot root, const std::string& path, const std::string& name);
long DeleteKey(RegistryRoot root, const std::string& path);
long DeleteTree(RegistryRoot root, const std::string& path);
std::vector<std::string> SubKeys(RegistryRoot root, const std::string& path);
std::vector<std::string> ValueNames(RegistryRoot root, const std::string& path);
// Deletes each hive file that holds no key and no value, with its lock file, then the store's folder when
// nothing else is left in it. Does nothing inside a batch.
void RemoveEmptyHives();
void BeginBatch();
void EndBatch();

}  // namespace platform::store
