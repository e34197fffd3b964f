// Start-up of the main program to a shown main frame: the real binary, started under the offscreen
// platform (unless QT_QPA_PLATFORM says otherwise) with settings and instance folders of its own, told to
// close as soon as its frame is shown. The time runs from the start until the program says its frame is
// shown; its clean end is waited for outside the measurement.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvexky-startup-XXXXXX").string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void MainFrameShown(benchmark::State& state) {
  const std::string settings = MakeFolder();
  const std::string runtime = MakeFolder();
  std::vector<std::string> variables = {"ORVEXKY_CONFIG_DIR=" + settings, "ORVEXKY_RUNTIME_DIR=" + runtime + "/instance",
                                        "ORVEXKY_QUIT_WHEN_SHOWN=1"};
  if (getenv("QT_QPA_PLATFORM") == nullptr) variables.push_back("QT_QPA_PLATFORM=offscreen");
  for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string program = ORVEX_BINARY_DIR "/product/programs/orvexky";
  char* arguments[] = {program.data(), nullptr};
  for (auto _ : state) {
    int output[2];
    if (pipe(output) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
      close(output[0]);
      state.SkipWithError("cannot start the program");
      break;
    }
    // The program writes its line once the frame is shown.
    char byte = 0;
    while (read(output[0], &byte, 1) == 1 && byte != '\n') {
    }
    state.PauseTiming();
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    state.ResumeTiming();
    if (byte != '\n' || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not show its frame and end cleanly");
      break;
    }
  }
  std::filesystem::remove_all(settings);
  std::filesystem::remove_all(runtime);
}
BENCHMARK(MainFrameShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
