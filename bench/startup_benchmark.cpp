// Start-up of the main program to a shown main frame: the real binary, started under the offscreen
// platform (unless QT_QPA_PLATFORM says otherwise) with settings and instance folders of its own, told to
// close as soon as its frame is shown. Each iteration is one whole start and clean end.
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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data()) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end cleanly");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove_all(settings);
  std::filesystem::remove_all(runtime);
}
BENCHMARK(MainFrameShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
