/*
 * Measures work by running it in a forked child, so that its memory and processor time stay apart
 * from those of the test process. One path calls a function in the child, the other executes a
 * program and polls its output through a pipe; both end in the same wait, which yields the exit
 * result and the usage together. That wait must happen once per child, so the polling checks for
 * an end without consuming it.
 */
#include "testsupport/child_cost.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

// Waits for the child and measures it.
ChildCost Reap(pid_t child) {
  ChildCost cost;
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, where the totals for all children would mix in
  // earlier runs. A failed fork or wait leaves the result at -1.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return cost;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.peakKilobytes = usage.ru_maxrss;
  // An exit with 3 gives 3; an end by SIGTERM, signal 15, gives 115.
  cost.result = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  return cost;
}

// Whether the child has ended, leaving it to be waited for.
bool Ended(pid_t child) {
  siginfo_t info{};
  // WNOWAIT keeps the child's status and usage for the later wait. While the child still runs the
  // call also returns 0, but with the process id left at zero, hence the second test.
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

}  // namespace

ChildCost RunInChild(const std::function<int()>& call) {
  // Output still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    try {
      // Leaves without running the exit handlers and static destructors inherited from the test
      // process.
      _exit(call());
    } catch (...) {
      _exit(98);
    }
  }
  return Reap(child);
}

ChildCost RunProgramUntil(const std::vector<std::string>& command,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          const std::function<bool(const std::string& output)>& finished, int timeoutSeconds) {
  int output[2];
  if (command.empty() || pipe(output) != 0) return {};
  std::vector<char*> arguments;
  for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Set after the fork, so the test's own environment stays as it was.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    // What it tells on its error output (the platform's notes) is not the test's.
    const int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) dup2(nothing, STDERR_FILENO);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  // While the parent held this end open, its reads would never meet the end of the output.
  close(output[1]);
  // A blocking read on a silent program would hold up the deadline.
  fcntl(output[0], F_SETFL, O_NONBLOCK);
  std::string written;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (bool open = true; std::chrono::steady_clock::now() < deadline;) {
    char buffer[4096];
    ssize_t got = 0;
    while (open && (got = read(output[0], buffer, sizeof buffer)) != 0) {
      if (got < 0) break;
      written.append(buffer, static_cast<size_t>(got));
    }
    // Only a read of 0 bytes closes the stream; a negative result means nothing is there yet, and
    // the next round tries again.
    open = open && got != 0;
    if (finished(written) || Ended(child)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(output[0]);
  kill(child, SIGTERM);
  return Reap(child);
}

std::pair<ChildCost, ChildCost> LeastCostsSideBySide(int runs, const std::function<ChildCost()>& first,
                                                     const std::function<ChildCost()>& second) {
  const auto least = [](const ChildCost& held, const ChildCost& cost) {
    // The two minima are taken apart: the least time may come from one run and the least peak from
    // another.
    return ChildCost{cost.result, std::min(held.cpuSeconds, cost.cpuSeconds),
                     std::min(held.peakKilobytes, cost.peakKilobytes)};
  };
  std::pair<ChildCost, ChildCost> costs{first(), second()};
  for (int run = 1; run < runs; ++run) {
    costs.first = least(costs.first, first());
    costs.second = least(costs.second, second());
  }
  return costs;
}

}  // namespace testsupport
