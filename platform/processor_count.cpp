#include "platform/processor_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The processors of the calling thread's affinity; 0 when the system does not say.
int AffinityProcessorCount() {
  for (int size = CPU_SETSIZE; size <= 64 * CPU_SETSIZE; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    const bool read = sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return count;
    if (errno != EINVAL) return 0;
  }
  return 0;
}

std::string ReadLineOf(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The cgroup v2 mount point and this process's group under it, or empty strings.
std::pair<std::string, std::string> OwnCgroup() {
  std::string group;
  std::ifstream groups("/proc/self/cgroup");
  for (std::string line; std::getline(groups, line);)
    if (line.rfind("0::", 0) == 0) group = line.substr(3);
  if (group.empty()) return {};
  // mountinfo: id parent device root mount-point options [optional fields] - type source options
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos || line.compare(dash + 3, 8, "cgroup2 ") != 0) continue;
    std::istringstream fields(line.substr(0, dash));
    std::string id, parent, device, root, mount;
    fields >> id >> parent >> device >> root >> mount;
    // Inside a cgroup namespace the mount's root is a prefix of the group's path.
    if (root != "/" && group.rfind(root, 0) == 0) group = group.substr(root.size());
    return {mount, group};
  }
  return {};
}

// The quota of the process's groups, read once: it is set when the process is placed.
int OwnCgroupLimit() {
  static const int limit = [] {
    const auto [mount, group] = OwnCgroup();
    return mount.empty() ? 0 : CgroupProcessorLimit(mount, group);
  }();
  return limit;
}

}  // namespace

int ProcessorsOfCpuMax(std::string_view text) {
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return 0;
  long long quota = 0, period = 0;
  const std::string_view quotaText = text.substr(0, space), periodText = text.substr(space + 1);
  if (std::from_chars(quotaText.data(), quotaText.data() + quotaText.size(), quota).ec != std::errc() ||
      std::from_chars(periodText.data(), periodText.data() + periodText.size(), period).ec != std::errc() ||
      quota <= 0 || period <= 0)
    return 0;
  return static_cast<int>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

int CgroupProcessorLimit(const std::string& mount, std::string group) {
  while (!group.empty() && group.back() == '/') group.pop_back();
  int limit = 0;
  for (;;) {
    const int here = ProcessorsOfCpuMax(ReadLineOf(mount + group + "/cpu.max"));
    if (here > 0) limit = limit == 0 ? here : std::min(limit, here);
    if (group.empty()) return limit;
    const size_t slash = group.find_last_of('/');
    group.erase(slash == std::string::npos ? 0 : slash);
  }
}

int UsableProcessorCount() {
  int count = AffinityProcessorCount();
  if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
  const int quota = OwnCgroupLimit();
  if (quota > 0) count = count > 0 ? std::min(count, quota) : quota;
  return std::max(1, count);
}

}  // namespace platform
