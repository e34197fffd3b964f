/*
 * Owns one dlopen handle at a time: Open replaces the library held, Symbol looks names up in it,
 * and Close, which the destructor and move assignment also go through, lets it go. A null handle_
 * means nothing is loaded. Failures are told by the return value and a text in error_.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

DynamicLibrary::~DynamicLibrary() { Close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    // Without this the reference to the library held so far would be lost and never closed.
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool DynamicLibrary::Open(const std::string& absolutePath, bool stayMapped) {
  Close();
  error_.clear();
  if (absolutePath.empty() || absolutePath.front() != '/') {
    error_ = "not an absolute path: \"" + absolutePath + "\"";
    return false;
  }
  handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL | (stayMapped ? RTLD_NODELETE : 0));
  if (handle_ == nullptr) {
    // dlerror clears its message as it hands it out, so a second call would return null.
    const char* reason = ::dlerror();
    error_ = reason != nullptr ? reason : "cannot load \"" + absolutePath + "\"";
    return false;
  }
  path_ = absolutePath;
  return true;
}

void DynamicLibrary::Close() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

void* DynamicLibrary::Symbol(const char* name) {
  if (handle_ == nullptr) {
    error_ = "no library loaded";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) {
    // Older messages were dropped before dlsym, so this text belongs to this lookup.
    const char* reason = ::dlerror();
    error_ = reason != nullptr ? reason : std::string("no symbol ") + name;
  }
  return address;
}

}  // namespace platform
