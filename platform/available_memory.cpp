/*
 * Tells how much memory can still be allocated by reading /proc/meminfo anew on each call and
 * picking one field out of its text. A figure set by a ScopedAvailableMemory takes precedence over
 * the system's.
 */
#include "platform/available_memory.h"

#include <atomic>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace platform {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();
// The figure a ScopedAvailableMemory set; 0 when none is alive.
std::atomic<std::uint64_t> g_setAvailable{0};

std::string ReadMemInfo() {
  std::ifstream file("/proc/meminfo");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::uint64_t MemInfoField(std::string_view meminfo, std::string_view name) {
  while (!meminfo.empty()) {
    const size_t end = meminfo.find('\n');
    std::string_view line = meminfo.substr(0, end);
    meminfo = end == std::string_view::npos ? std::string_view() : meminfo.substr(end + 1);
    // The colon must follow the name directly, so "Mem" does not match "MemTotal:". The size check
    // first keeps the index within the line.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    // With nothing but blanks left the search gives npos; the minimum then empties the line, and
    // the number parse below fails with 0.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    std::uint64_t kilobytes = 0;
    if (std::from_chars(line.data(), line.data() + line.size(), kilobytes).ec != std::errc()) return 0;
    return kilobytes * 1024;
  }
  return 0;
}

std::uint64_t AvailableMemoryBytes() {
  if (const std::uint64_t set = g_setAvailable.load(); set != 0) return set;
  const std::string meminfo = ReadMemInfo();
  // Kernels before 3.14 do not tell MemAvailable; nothing is refused on a guess then.
  if (meminfo.find("\nMemAvailable:") == std::string::npos) return kUnknown;
  return MemInfoField(meminfo, "MemAvailable");
}

// Keeps the figure it replaces, so nested objects must end in reverse order.
ScopedAvailableMemory::ScopedAvailableMemory(std::uint64_t bytes) : previous_(g_setAvailable.exchange(bytes)) {}

ScopedAvailableMemory::~ScopedAvailableMemory() { g_setAvailable.store(previous_); }

}  // namespace platform
