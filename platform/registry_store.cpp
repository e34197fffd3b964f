/*
 * Passes the registry calls on to the settings library's C functions, so no store state is held
 * here. The calls that take a key path normalise it first, then hand over the root as a number and
 * each string as pointer and length. Results come back as a status code or through a callback that
 * fills an object on the caller's stack. A batch is a begin and an end call tied to an object's
 * lifetime.
 */
#include "platform/registry_store.h"

#include "include/settings_store.h"

namespace platform {
namespace {

// These numbers are what the library receives. Spelling them out keeps them unchanged if the
// enumerators are ever reordered.
int32_t RootCode(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser: return 0;
    case RegistryRoot::LocalMachine: return 1;
    case RegistryRoot::ClassesRoot: return 2;
  }
  // Reached only by a value outside the enum, which then counts as the current user's root.
  return 0;
}

// The explicit size keeps names that hold NUL bytes whole; the vector owns its copy.
void AppendName(void* context, const char* text, size_t size) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(text, size);
}

void KeepText(void* context, const char* text, size_t size) { static_cast<std::string*>(context)->assign(text, size); }

}  // namespace

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath) {
  const std::string path = NormaliseKeyPath(keyPath);
  return ovxRegistryKeyExists(RootCode(root), path.data(), path.size()) != 0;
}

long RegistryCreateKey(RegistryRoot root, const std::string& keyPath) {
  const std::string path = NormaliseKeyPath(keyPath);
  return ovxRegistryCreateKey(RootCode(root), path.data(), path.size());
}

std::optional<std::string> RegistryReadValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName) {
  const std::string path = NormaliseKeyPath(keyPath);
  std::string data;
  // A zero result becomes nullopt, which keeps a missing value distinct from a stored empty one.
  if (ovxRegistryReadValue(RootCode(root), path.data(), path.size(), valueName.data(), valueName.size(), KeepText,
                           &data) == 0)
    return std::nullopt;
  return data;
}

long RegistryWriteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& data) {
  const std::string path = NormaliseKeyPath(keyPath);
  return ovxRegistryWriteValue(RootCode(root), path.data(), path.size(), valueName.data(), valueName.size(),
                               data.data(), data.size());
}

long RegistryDeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName) {
  const std::string path = NormaliseKeyPath(keyPath);
  return ovxRegistryDeleteValue(RootCode(root), path.data(), path.size(), valueName.data(), valueName.size());
}

long RegistryDeleteKey(RegistryRoot root, const std::string& keyPath) {
  const std::string path = NormaliseKeyPath(keyPath);
  return ovxRegistryDeleteKey(RootCode(root), path.data(), path.size());
}

long RegistryDeleteTree(RegistryRoot root, const std::string& keyPath) {
  const std::string path = NormaliseKeyPath(keyPath);
  return ovxRegistryDeleteTree(RootCode(root), path.data(), path.size());
}

void RegistryRemoveEmptyHives() { ovxRegistryRemoveEmptyHives(); }

// Each begin needs exactly one end. The class forbids copying because a copy's destructor would
// add a second end.
RegistryBatch::RegistryBatch() { ovxRegistryBeginBatch(); }

RegistryBatch::~RegistryBatch() { ovxRegistryEndBatch(); }

std::vector<std::string> RegistrySubKeys(RegistryRoot root, const std::string& keyPath) {
  const std::string path = NormaliseKeyPath(keyPath);
  std::vector<std::string> names;
  // The pointer passes as void*, so its type must match the cast in AppendName.
  ovxRegistrySubKeys(RootCode(root), path.data(), path.size(), AppendName, &names);
  return names;
}

std::vector<std::string> RegistryValueNames(RegistryRoot root, const std::string& keyPath) {
  const std::string path = NormaliseKeyPath(keyPath);
  std::vector<std::string> names;
  ovxRegistryValueNames(RootCode(root), path.data(), path.size(), AppendName, &names);
  return names;
}

}  // namespace platform
