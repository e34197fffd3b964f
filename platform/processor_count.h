// How many processors this process may use: the processors its CPU affinity allows the calling thread (the
// threads it starts inherit it), fewer when its control group's processor quota (cgroup v2 cpu.max, on its
// own group or a parent) allows less time than that.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// At least 1.
int UsableProcessorCount();

// The processors a cgroup v2 cpu.max text allows, a partial one counted whole ("150000 100000": 2); 0 for
// no limit ("max 100000") or a text that is not one.
int ProcessorsOfCpuMax(std::string_view text);

// The least processor count allowed by the cpu.max files from the group's folder up to the cgroup v2
// mount's own ("/sys/fs/cgroup" and "/user.slice/a.scope"); 0 when none sets a limit.
int CgroupProcessorLimit(const std::string& mount, std::string group);

}  // namespace platform
