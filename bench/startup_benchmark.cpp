// Start-up of the main program to a shown main frame, as whole processes: the real binary with the add-ons
// of the build's product folder, under the offscreen platform unless QT_QPA_PLATFORM says otherwise (run
// it under Xvfb with QT_QPA_PLATFORM=xcb to measure what a user pays), with settings and instance folders
// of its own and told to close as soon as its frame is shown. Beside it, in the same run, a minimal Qt
// program that shows one empty main window.
//
// The time runs from the start until the program says its frame is shown; its clean end is waited for
// outside the measurement. The counter cpu_ms is the processor time of the whole child process (user and
// system, all threads, start to end) per run.
//   FirstStart: an empty settings folder every time (registration of every add-on, file types).
//   WarmStart: the same settings folder again, after one start that filled it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvexky-startup-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

struct RunCost {
  double wallSeconds = 0;
  double cpuSeconds = 0;
};

// Starts the program with the extra variables, waits for its first line, then for its clean end.
std::optional<RunCost> RunUntilShown(const std::string& program, const std::vector<std::string>& extra) {
  std::vector<std::string> variables = extra;
  if (getenv("QT_QPA_PLATFORM") == nullptr) variables.push_back("QT_QPA_PLATFORM=offscreen");
  for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string path = program;
  char* arguments[] = {path.data(), nullptr};

  int output[2];
  if (pipe(output) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    return std::nullopt;
  }
  char byte = 0;
  while (read(output[0], &byte, 1) == 1 && byte != '\n') {
  }
  const auto shown = std::chrono::steady_clock::now();
  close(output[0]);
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  if (byte != '\n' || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return RunCost{std::chrono::duration<double>(shown - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void Measure(benchmark::State& state, const std::string& program, bool warm) {
  const std::string runtime = MakeFolder();
  std::string settings = MakeFolder();
  const auto variables = [&] {
    return std::vector<std::string>{"ORVEXKY_CONFIG_DIR=" + settings, "ORVEXKY_RUNTIME_DIR=" + runtime,
                                    "ORVEXKY_QUIT_WHEN_SHOWN=1"};
  };
  if (warm && !RunUntilShown(program, variables())) state.SkipWithError("the program did not start");
  double cpu = 0;
  for (auto _ : state) {
    if (!warm) {
      std::filesystem::remove_all(settings);
      settings = MakeFolder();
    }
    const auto cost = RunUntilShown(program, variables());
    if (!cost) {
      state.SkipWithError("the program did not show its frame and end cleanly");
      break;
    }
    state.SetIterationTime(cost->wallSeconds);
    cpu += cost->cpuSeconds * 1000;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(settings);
  std::filesystem::remove_all(runtime);
}

// ORVEX_STARTUP_PROGRAM names another build of the program to measure (a copy of an earlier product
// folder, for figures before and after a change).
std::string Program() {
  const char* other = getenv("ORVEX_STARTUP_PROGRAM");
  return other != nullptr && *other != '\0' ? other : ORVEX_BINARY_DIR "/product/programs/orvexky";
}
const std::string kMinimal = ORVEX_BINARY_DIR "/bench/minimal_qt_window";

void MinimalQtWindow(benchmark::State& state) { Measure(state, kMinimal, true); }
void WarmStart(benchmark::State& state) { Measure(state, Program(), true); }
void FirstStart(benchmark::State& state) { Measure(state, Program(), false); }

BENCHMARK(MinimalQtWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(WarmStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
