/*
 * Publishes a window handle as registry text under a name, so that code knowing just the name can
 * read it back. AtomRegistry writes the entry and ReadAtomWindow parses it, both taking the path
 * from KeyOf.
 */
#include "vyx/atom_registry.h"

#include <charconv>
#include <cstdio>

#include "picture/registry.h"

namespace {

std::string KeyOf(const std::string& name) { return std::string(kAtomRootKey) + name + "\\"; }

}  // namespace

AtomRegistry::AtomRegistry(const char* name) {
  if (name != nullptr) SetName(name);
}

AtomRegistry::~AtomRegistry() {
  if (!keyPath_.empty()) WriteRegistryString(RegistryRoot::CurrentUser, keyPath_, kAtomWindowValue, "0");
}

void AtomRegistry::SetName(const std::string& name) {
  keyPath_ = KeyOf(name);
  WriteRegistryString(RegistryRoot::CurrentUser, keyPath_, kAtomWindowValue, "0");
}

void AtomRegistry::SetWindow(std::uintptr_t handle) {
  if (keyPath_.empty()) return;
  char text[32];
  // Pads with zeros, so 0x1A2B is stored as 0000000000001A2B; a zero handle is written as plain
  // "0" instead, like a reset entry.
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(handle));
  WriteRegistryString(RegistryRoot::CurrentUser, keyPath_, kAtomWindowValue, handle == 0 ? "0" : text);
}

std::uintptr_t ReadAtomWindow(const std::string& name) {
  const std::string text = ReadRegistryString(RegistryRoot::CurrentUser, KeyOf(name), kAtomWindowValue, "0");
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be hexadecimal: "12G" stops at the G and gives 0, as do empty and
  // overflowing values.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return static_cast<std::uintptr_t>(value);
}
