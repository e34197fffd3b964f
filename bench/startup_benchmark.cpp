// Start-up, closing and idling of the main program, as whole processes: the real binary with the add-ons of
// the build's product folder, with settings, instance and desktop data folders of its own. Beside it, in
// the same run, a minimal Qt program that shows one empty main window.
//
// FirstStart and WarmStart run under the offscreen platform unless QT_QPA_PLATFORM says otherwise (run them
// under Xvfb with QT_QPA_PLATFORM=xcb to measure what a user pays); the program is told to close as soon as
// its frame is shown. The time runs from the start until the program says its frame is shown. The counter
// cpu_ms is the processor time of the whole child process (user and system, all threads, start to end) per
// run, close_ms the time from the close request (right after the program said so) to the process's end.
//   FirstStart: an empty settings folder every time (registration of every add-on, file types).
//   WarmStart: the same settings folder again, after one start that filled it.
//
// IdleNoDocument and IdleWithPicture run the program on an X server of the benchmark's own (Xvfb,
// 1600 x 1000, the xcb platform), through a counter of its X requests, started as a user does (the picture
// named on its command line; the Tools and Palette windows shown as at a normal start). Four seconds after
// its frame is shown it is watched for ten seconds untouched: cpu_ms is its processor time and x_requests
// the X requests it sent over those ten seconds. Then it is asked to close as the desktop's session does
// (SIGTERM), and close_ms (also the time column) runs from that request to the process's end.
// IdleWithSelection is IdleWithPicture with the whole picture selected (Ctrl+A pressed into the frame once
// it has settled), so that the selection's outline is animated while it is watched.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/sample_folder.h"
#include "bench/x_request_counter.h"
#include "testsupport/own_x_server.h"
#include "testsupport/x_window_keys.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvexky-startup-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// One run of a program whose first line of output says that its window is shown.
class CProgramRun {
 public:
  // Variables in `extra` come before (and so win over) those of the benchmark's own environment.
  CProgramRun(const std::string& program, const std::vector<std::string>& extra,
              const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> variables = extra;
    for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    start_ = Clock::now();
    const int spawned = posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(output[0]);
      return;
    }
    output_ = output[0];
  }
  ~CProgramRun() {
    if (output_ >= 0) close(output_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  CProgramRun(const CProgramRun&) = delete;
  CProgramRun& operator=(const CProgramRun&) = delete;

  // Waits for the first line; the time from the start to it, or nothing when the program ended first.
  std::optional<double> WaitShown() {
    char byte = 0;
    while (output_ >= 0 && read(output_, &byte, 1) == 1 && byte != '\n') {
    }
    if (byte != '\n') return std::nullopt;
    return Milliseconds(Clock::now() - start_);
  }

  // Processor time so far (user and system, all threads), in milliseconds.
  double CpuSoFar() const {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
    if (stat == nullptr) return 0;
    unsigned long user = 0, system = 0;
    const int read = std::fscanf(stat, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
    std::fclose(stat);
    return read == 2 ? 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK)) : 0;
  }

  void Terminate() const { kill(pid_, SIGTERM); }

  struct End {
    double cpuMs = 0;  // of the whole run
  };
  // Waits for the end; nothing unless the program ended cleanly.
  std::optional<End> WaitEnd() {
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(pid_, &status, 0, &usage);
    pid_ = -1;
    if (ended <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return End{ms(usage.ru_utime) + ms(usage.ru_stime)};
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  Clock::time_point start_;
};

// Settings, instance and desktop data folders of the program's own, removed at the end: file types
// registered in a data folder that other programs change would be written (and the desktop's databases
// rebuilt) again at every start.
struct ProgramFolders {
  std::string settings = MakeFolder();
  std::string runtime = MakeFolder();
  std::string data = MakeFolder();
  ~ProgramFolders() {
    for (const std::string& folder : {settings, runtime, data}) std::filesystem::remove_all(folder);
  }
  std::vector<std::string> Variables(std::vector<std::string> more) const {
    more.push_back("ORVEXKY_CONFIG_DIR=" + settings);
    more.push_back("ORVEXKY_RUNTIME_DIR=" + runtime);
    more.push_back("XDG_DATA_HOME=" + data);
    return more;
  }
};

std::vector<std::string> QuitWhenShown() {
  std::vector<std::string> variables{"ORVEXKY_QUIT_WHEN_SHOWN=1"};
  if (getenv("QT_QPA_PLATFORM") == nullptr) variables.push_back("QT_QPA_PLATFORM=offscreen");
  return variables;
}

// Starts the program, which closes itself once shown; its start-up time, or nothing on failure.
std::optional<double> StartAndClose(const std::string& program, const ProgramFolders& folders, double* cpuMs,
                                    double* closeMs) {
  CProgramRun run(program, folders.Variables(QuitWhenShown()));
  const std::optional<double> shown = run.WaitShown();
  const auto closing = Clock::now();
  const std::optional<CProgramRun::End> end = run.WaitEnd();
  if (!shown || !end) return std::nullopt;
  *cpuMs += end->cpuMs;
  *closeMs += Milliseconds(Clock::now() - closing);
  return shown;
}

void Measure(benchmark::State& state, const std::string& program, bool warm) {
  auto folders = std::make_unique<ProgramFolders>();
  double cpu = 0, close = 0;
  if (warm && !StartAndClose(program, *folders, &cpu, &close)) state.SkipWithError("the program did not start");
  cpu = close = 0;
  for (auto _ : state) {
    if (!warm) folders = std::make_unique<ProgramFolders>();
    const std::optional<double> shown = StartAndClose(program, *folders, &cpu, &close);
    if (!shown) {
      state.SkipWithError("the program did not show its frame and end cleanly");
      break;
    }
    state.SetIterationTime(*shown / 1e3);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["close_ms"] = benchmark::Counter(close, benchmark::Counter::kAvgIterations);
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

constexpr auto kSettle = std::chrono::seconds(4);
constexpr auto kWatched = std::chrono::seconds(10);

enum class IdleScene { kNoDocument, kPicture, kSelection };

void Idle(benchmark::State& state, IdleScene scene) {
  const bool withPicture = scene != IdleScene::kNoDocument;
  testsupport::OwnXServer server("1600x1000x24");
  CXRequestCounter counter(server.Display());
  if (counter.Display().empty()) {
    state.SkipWithError("no X server with a request counter");
    return;
  }
  CSampleFolder samples("orvexky-idle-");
  std::vector<std::string> arguments;
  if (withPicture) {
    arguments.push_back(samples.Path("picture.png"));
    CSampleFolder::Run("convert -size 1200x900 -seed 5 plasma:orange-navy " + arguments.back());
  }
  const ProgramFolders folders;
  const std::vector<std::string> display{"DISPLAY=" + counter.Display(), "QT_QPA_PLATFORM=xcb"};
  // One start fills the settings, as a user's earlier runs have.
  std::vector<std::string> first = display;
  first.push_back("ORVEXKY_QUIT_WHEN_SHOWN=1");
  {
    CProgramRun run(Program(), folders.Variables(first));
    if (!run.WaitShown() || !run.WaitEnd()) {
      state.SkipWithError("the program did not start");
      return;
    }
  }
  std::vector<std::string> keep = display;
  keep.push_back("ORVEXKY_SAY_WHEN_SHOWN=1");
  double cpu = 0, requests = 0, close = 0;
  for (auto _ : state) {
    CProgramRun run(Program(), folders.Variables(keep), arguments);
    if (!run.WaitShown()) {
      state.SkipWithError("the program did not show its frame");
      break;
    }
    std::this_thread::sleep_for(kSettle);
    // The keys go through the real server, so that the presses are not counted; the animation shows in
    // the requests that follow them.
    const auto animating = [&counter, from = counter.Requests()] { return counter.Requests() - from > 50; };
    if (scene == IdleScene::kSelection &&
        !testsupport::PressUntil(server.Display(), "^Orvex Ky", "ctrl+a", animating)) {
      state.SkipWithError("the selection did not come");
      break;
    }
    const double cpuBefore = run.CpuSoFar();
    const long requestsBefore = counter.Requests();
    std::this_thread::sleep_for(kWatched);
    cpu += run.CpuSoFar() - cpuBefore;
    requests += static_cast<double>(counter.Requests() - requestsBefore);
    const auto closing = Clock::now();
    run.Terminate();
    if (!run.WaitEnd()) {
      state.SkipWithError("the program did not close cleanly");
      break;
    }
    const double closeMs = Milliseconds(Clock::now() - closing);
    close += closeMs;
    state.SetIterationTime(closeMs / 1e3);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["x_requests"] = benchmark::Counter(requests, benchmark::Counter::kAvgIterations);
  state.counters["close_ms"] = benchmark::Counter(close, benchmark::Counter::kAvgIterations);
}

void IdleNoDocument(benchmark::State& state) { Idle(state, IdleScene::kNoDocument); }
void IdleWithPicture(benchmark::State& state) { Idle(state, IdleScene::kPicture); }
void IdleWithSelection(benchmark::State& state) { Idle(state, IdleScene::kSelection); }

BENCHMARK(MinimalQtWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(WarmStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(IdleNoDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(IdleWithPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(IdleWithSelection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
