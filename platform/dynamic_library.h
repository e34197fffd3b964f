// A shared library loaded by absolute path, unloaded when the object goes away.
#pragma once

#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library with every symbol resolved at once and none shared with other libraries
  // (RTLD_NOW | RTLD_LOCAL), closing any library held before. A relative path is refused, so that the
  // loader never searches for a library by name. With stayMapped the code stays in memory after Close
  // (RTLD_NODELETE): a library whose objects may outlive it (Qt types, threads) is never unmapped, and
  // loading it again finds its static state as it was left. False, with Error() telling why, on failure.
  bool Open(const std::string& absolutePath, bool stayMapped = false);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The address of an exported symbol, or null (with Error() telling why).
  void* Symbol(const char* name);
  template <typename Function>
  Function GetFunction(const char* name) {
    return reinterpret_cast<Function>(Symbol(name));
  }

  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace platform
