// The settings library's entry points: each hands its texts to the process's store and never lets an
// exception cross the border (a failure reads as a missing key or value, or as access denied).
#include <string>
#include <vector>

#include "include/addon_export.h"
#include "include/settings_store.h"
#include "platform/settings/hive_store.h"

namespace {

using platform::RegistryRoot;
namespace store = platform::store;

// A number other than 1 or 2, negative ones included, selects the current user's hive; an unknown
// root is not refused.
RegistryRoot Root(int32_t root) {
  switch (root) {
    case 1: return RegistryRoot::LocalMachine;
    case 2: return RegistryRoot::ClassesRoot;
    default: return RegistryRoot::CurrentUser;
  }
}

// With size 0 the pointer is not touched, so null is accepted there. Otherwise the size decides
// the length, not a terminator, and zero bytes inside the text are kept.
std::string Text(const char* text, size_t size) { return size == 0 ? std::string() : std::string(text, size); }

// Callers build their strings inside the lambda, so a failed allocation while copying the
// arguments is also caught and answered as access denied.
template <typename Change>
int32_t GuardedChange(Change change) {
  try {
    return static_cast<int32_t>(change());
  } catch (...) {
    return static_cast<int32_t>(platform::kRegistryAccessDenied);
  }
}

// The list is complete before the first sink call and the store's mutex is released by then, so a
// sink may call back into the store. Each name's pointer holds only during its call. An exception
// midway ends the list without a sign to the caller.
template <typename List>
void GuardedNames(List list, OvxRegistryTextSink sink, void* context) {
  try {
    for (const std::string& name : list()) sink(context, name.data(), name.size());
  } catch (...) {
  }
}

}  // namespace

OVX_EXPORT int32_t ovxRegistryKeyExists(int32_t root, const char* path, size_t pathSize) {
  try {
    return store::KeyExists(Root(root), Text(path, pathSize)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Success does not tell whether the key is new; one that already exists gives the same status.
OVX_EXPORT int32_t ovxRegistryCreateKey(int32_t root, const char* path, size_t pathSize) {
  return GuardedChange([&] { return store::CreateKey(Root(root), Text(path, pathSize)); });
}

OVX_EXPORT int32_t ovxRegistryReadValue(int32_t root, const char* path, size_t pathSize, const char* name, size_t nameSize,
                             OvxRegistryTextSink sink, void* context) {
  try {
    const auto data = store::ReadValue(Root(root), Text(path, pathSize), Text(name, nameSize));
    if (!data) return 0;
    // An empty value still reaches the sink, with size 0, and answers 1; that tells it apart from
    // a missing one, where the sink is not called.
    sink(context, data->data(), data->size());
    return 1;
  } catch (...) {
    return 0;
  }
}

OVX_EXPORT int32_t ovxRegistryWriteValue(int32_t root, const char* path, size_t pathSize, const char* name, size_t nameSize,
                              const char* data, size_t dataSize) {
  return GuardedChange([&] {
    return store::WriteValue(Root(root), Text(path, pathSize), Text(name, nameSize), Text(data, dataSize));
  });
}

OVX_EXPORT int32_t ovxRegistryDeleteValue(int32_t root, const char* path, size_t pathSize, const char* name, size_t nameSize) {
  return GuardedChange([&] { return store::DeleteValue(Root(root), Text(path, pathSize), Text(name, nameSize)); });
}

// Refuses a key that still has subkeys, and the root itself (empty path), with access denied.
OVX_EXPORT int32_t ovxRegistryDeleteKey(int32_t root, const char* path, size_t pathSize) {
  return GuardedChange([&] { return store::DeleteKey(Root(root), Text(path, pathSize)); });
}

// Takes the subkeys along; only the root is refused.
OVX_EXPORT int32_t ovxRegistryDeleteTree(int32_t root, const char* path, size_t pathSize) {
  return GuardedChange([&] { return store::DeleteTree(Root(root), Text(path, pathSize)); });
}

OVX_EXPORT void ovxRegistrySubKeys(int32_t root, const char* path, size_t pathSize, OvxRegistryTextSink sink, void* context) {
  GuardedNames([&] { return store::SubKeys(Root(root), Text(path, pathSize)); }, sink, context);
}

OVX_EXPORT void ovxRegistryValueNames(int32_t root, const char* path, size_t pathSize, OvxRegistryTextSink sink,
                           void* context) {
  GuardedNames([&] { return store::ValueNames(Root(root), Text(path, pathSize)); }, sink, context);
}

OVX_EXPORT void ovxRegistryRemoveEmptyHives(void) {
  try {
    store::RemoveEmptyHives();
  } catch (...) {
  }
}

// Batches nest, and each begin needs its own end: the hives stay locked against other processes
// until the outermost one ends.
OVX_EXPORT void ovxRegistryBeginBatch(void) { store::BeginBatch(); }

// The write happens here, at the outermost end. A status given for a change inside the batch
// therefore speaks only of the edit in memory.
OVX_EXPORT void ovxRegistryEndBatch(void) {
  try {
    store::EndBatch();
  } catch (...) {
  }
}
