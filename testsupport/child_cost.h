// What a child process cost: the tests of work that must stay bounded whatever a file claims (readers,
// probes, the program opening it) run that work in a child and judge its processor time and peak memory.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ChildCost {
  // The child's exit code; 98 when the call threw, 100 + the signal that ended it, -1 when it could not run.
  int result = -1;
  double cpuSeconds = 0;  // user and system time
  long peakKilobytes = 0;  // the most resident memory it held
};

// Runs the call in a forked child, whose exit code is the call's answer, and measures it.
ChildCost RunInChild(const std::function<int()>& call);

// Two ways of doing the same work measured in turn, `runs` times each: the least processor time and the least
// peak of each way's runs, with its last run's result. Measured side by side, both meet the same load, and
// what a busy machine adds to one run is left out of the comparison.
std::pair<ChildCost, ChildCost> LeastCostsSideBySide(int runs, const std::function<ChildCost()>& first,
                                                     const std::function<ChildCost()>& second);

// Starts the program (no shell) with the environment variables added, its standard output collected, until
// `finished` answers true of what it wrote so far, it ends, or `timeoutSeconds` pass; then ends it with
// SIGTERM and measures it.
ChildCost RunProgramUntil(const std::vector<std::string>& command,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          const std::function<bool(const std::string& output)>& finished, int timeoutSeconds);

}  // namespace testsupport
