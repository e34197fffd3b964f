// The registry store: hierarchical keys of text values, one file per hive.
//
// Key paths use '\' between components and compare without regard to case while keeping the case they
// were created with. Sub-keys enumerate in sorted order. Every change is written atomically (temporary
// file, then rename) under a lock file, so several processes may share one store. Within a process the
// store lives in the settings library (include/settings_store.h): the program and every add-on share it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Environment variable naming the folder that holds the hive files; without it the store lives in
// $XDG_CONFIG_HOME/orvexky (or ~/.config/orvexky).
inline constexpr const char* kRegistryFolderVariable = "ORVEXKY_CONFIG_DIR";

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

// Values are byte strings: any byte, NUL included, is stored and read back unchanged.
//
// Status codes follow the ones callers of the registry expect.
inline constexpr long kRegistrySuccess = 0;
inline constexpr long kRegistryFileNotFound = 2;
inline constexpr long kRegistryAccessDenied = 5;
// A key path deeper or with longer names than the store keeps (see registry_hive.h).
inline constexpr long kRegistryInvalidParameter = 87;
inline constexpr long kRegistryNoMoreItems = 259;

// A key path with empty components removed ("A\\B\\\\C\\" names A\B\C).
std::string NormaliseKeyPath(const std::string& path);

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath);
// Creates the key and every missing parent.
long RegistryCreateKey(RegistryRoot root, const std::string& keyPath);
std::optional<std::string> RegistryReadValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName);
// Creates the key path when missing, then stores the value.
long RegistryWriteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& data);
long RegistryDeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName);
// Deletes a key that has no sub-keys (with its values); a key with sub-keys gives kRegistryAccessDenied.
long RegistryDeleteKey(RegistryRoot root, const std::string& keyPath);
// Deletes a key with every key and value below it, in one change of the hive file.
long RegistryDeleteTree(RegistryRoot root, const std::string& keyPath);
// Deletes the hive files that hold no key and no value (with their lock files), then the store's folder
// when nothing else is left in it; a hive that cannot be read whole is kept. Does nothing inside a batch.
void RegistryRemoveEmptyHives();
// Gathers the changes made while it lives (on any thread of the process) into one write of each changed
// hive when it ends: a hive it changes stays locked against other processes until then, and reads see
// its changes at once. Batches nest; the outermost one writes.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
};

// Names of the direct sub-keys, sorted without regard to case.
std::vector<std::string> RegistrySubKeys(RegistryRoot root, const std::string& keyPath);
// Names of the key's values, in sorted order.
std::vector<std::string> RegistryValueNames(RegistryRoot root, const std::string& keyPath);

}  // namespace platform
