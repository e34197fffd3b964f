// Every test program carries this watchdog. A test that runs far longer than any test should is stuck:
// the watchdog prints where each thread waits, ends the processes the test started (so none keeps the
// test runner's output open) and aborts, so one hang costs minutes and names its place instead of
// holding up the whole run. ORVEX_TEST_WATCHDOG_SECONDS changes the limit (0 switches it off).
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kDefaultLimitSeconds = 240;

int LimitSeconds() {
  const char* text = std::getenv("ORVEX_TEST_WATCHDOG_SECONDS");
  return text != nullptr ? std::atoi(text) : kDefaultLimitSeconds;
}

// Prints every thread's stack through gdb when it is installed; gdb gets a minute at most.
void PrintStacks() {
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const std::string pid = std::to_string(getpid());
  const pid_t child = fork();
  if (child == 0) {
    execlp("timeout", "timeout", "60", "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt 30",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

// Ends the processes this test program started itself.
void EndChildren() {
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The parent's id is the second field after the command name, which ends with the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self) kill(pid, SIGKILL);
  }
  closedir(proc);
}

struct CTestWatchdog {
  CTestWatchdog() {
    const int limit = LimitSeconds();
    if (limit <= 0) return;
    std::thread([limit] {
      std::this_thread::sleep_for(std::chrono::seconds(limit));
      std::fprintf(stderr, "\nwatchdog: the test program is still running after %d s; its threads:\n", limit);
      std::fflush(stderr);
      PrintStacks();
      EndChildren();
      std::abort();
    }).detach();
  }
};

const CTestWatchdog gWatchdog;

}  // namespace
