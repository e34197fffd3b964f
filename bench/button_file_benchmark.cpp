// Loading button description files: a saved one, and one near the size limit with tens of thousands of keys
// (the load the button factory's "Load" makes the user wait for).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/lanyard/webtools/button_file.h"
#include "modules/lanyard/webtools/profile_file.h"

namespace {

std::string BenchFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Saves one preset once, outside the timed loop, so that only the loading is measured.
void BM_LoadSavedButtonFile(benchmark::State& state) {
  const std::string path = BenchFile("orvexky-bench-saved.lbd");
  const ButtonSettings settings = ButtonPresets()[6];
  if (SaveButtonFile(path, &settings) != 1) state.SkipWithError("cannot write the file");
  ButtonSettings loaded;
  for (auto _ : state) benchmark::DoNotOptimize(LoadButtonFile(path, &loaded));
  // Some platforms refuse to delete a read-only file, so write permission is added first.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSavedButtonFile);

void BM_LoadProfileNearTheSizeLimit(benchmark::State& state) {
  const std::string path = BenchFile("orvexky-bench-large.lbd");
  std::string text;
  // Size is tested before each line is added. The longest key line, a tab, Key4999=4999 and the
  // line end, takes 15 bytes, so the text passes the mark by far less than the 100 bytes kept
  // spare.
  for (int section = 0; text.size() < CProfileFile::kMaxFileSize - 100; ++section) {
    text += "[Section" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 5000 && text.size() < CProfileFile::kMaxFileSize - 100; ++key)
      text += "\tKey" + std::to_string(key) + "=" + std::to_string(key) + "\r\n";
  }
  // The temporary stream closes at the end of this statement, so the whole text is written out
  // before the first Load.
  std::ofstream(path, std::ios::binary) << text;
  CProfileFile file;
  for (auto _ : state) benchmark::DoNotOptimize(file.Load(path));
  // Reports throughput, as every iteration loads the full text again into the same object.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadProfileNearTheSizeLimit)->Unit(benchmark::kMillisecond);

}  // namespace
