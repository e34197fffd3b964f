// How much memory the machine can still give: the system's own estimate of what new allocations may take
// without swapping (MemAvailable of /proc/meminfo). Pictures are measured against it before they are made,
// so that a picture the machine cannot hold is refused instead of ending the program when it is touched.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A "Name: n kB" field of a /proc/meminfo text in bytes; 0 when missing.
std::uint64_t MemInfoField(std::string_view meminfo, std::string_view name);

// MemAvailable in bytes; UINT64_MAX when the system does not tell.
std::uint64_t AvailableMemoryBytes();

// While it lives, AvailableMemoryBytes answers `bytes` (at least 1) on every thread of this deliverable:
// tests make a machine of a given memory with it.
class ScopedAvailableMemory {
 public:
  explicit ScopedAvailableMemory(std::uint64_t bytes);
  ~ScopedAvailableMemory();
  ScopedAvailableMemory(const ScopedAvailableMemory&) = delete;
  ScopedAvailableMemory& operator=(const ScopedAvailableMemory&) = delete;

 private:
  std::uint64_t previous_;
};

}  // namespace platform
