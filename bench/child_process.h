// Whole-process measurement for the benchmarks: a program runs as a child process and is measured by its
// CPU time (user + system, page faults included), wall time and peak resident memory.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct ChildCost {
  double cpuMs = 0;
  double wallMs = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs the program with its arguments (no shell), standard output to /dev/null, and measures it.
inline ChildCost RunChild(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ChildCost cost;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  cost.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

// Runs the program once per iteration; the iteration time is its CPU time, the counters its mean CPU and
// wall times and its peak memory.
inline void MeasureChild(benchmark::State& state, const std::vector<std::string>& arguments) {
  double cpu = 0, wall = 0, peak = 0;
  for (auto _ : state) {
    const ChildCost cost = RunChild(arguments);
    if (!cost.ok) {
      state.SkipWithError("the program failed");
      return;
    }
    cpu += cost.cpuMs;
    wall += cost.wallMs;
    peak = std::max(peak, cost.peakMb);
    state.SetIterationTime(cost.cpuMs / 1e3);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = benchmark::Counter(cpu / runs);
  state.counters["wall_ms"] = benchmark::Counter(wall / runs);
  state.counters["peak_MB"] = benchmark::Counter(peak);
}

inline std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }
