// The window registry: per name, the user's settings hold the handle of the window that owns it as
// text, "0" when none does (HKCU "software\brelix\atom\<name>\" value HWND).
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kAtomRootKey = "software\\brelix\\atom\\";
inline constexpr const char* kAtomWindowValue = "HWND";

class AtomRegistry {
 public:
  // With a name, sets the entry to "0"; with null, no entry is kept.
  explicit AtomRegistry(const char* name = nullptr);
  // Resets the entry to "0".
  ~AtomRegistry();
  AtomRegistry(const AtomRegistry&) = delete;
  AtomRegistry& operator=(const AtomRegistry&) = delete;

  void SetName(const std::string& name);
  // Stores the handle as upper-case hexadecimal digits, 16 of them on this platform.
  void SetWindow(std::uintptr_t handle);
  const std::string& KeyPath() const { return keyPath_; }

 private:
  std::string keyPath_;
};

// The handle stored for a name; 0 when missing or unreadable.
std::uintptr_t ReadAtomWindow(const std::string& name);
