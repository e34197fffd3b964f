// Cost of settings reads (served from the parsed-file cache) and writes (locked, atomic file
// replacement) in a store of typical size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "picture/settings.h"
#include "platform/registry_store.h"

namespace {

// A store of 20 sections of 25 values each in a fresh temporary folder.
void PrepareStore() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string folder = (std::filesystem::temp_directory_path() / "orvexky-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  setenv(platform::kRegistryFolderVariable, folder.c_str(), 1);
  for (int section = 0; section < 20; ++section)
    for (int value = 0; value < 25; ++value)
      WriteSettingInt("Section" + std::to_string(section), "Value" + std::to_string(value), value);
  // Past the window in which a just-written file is read again on every access.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void BM_ReadSettingInt(benchmark::State& state) {
  PrepareStore();
  for (auto _ : state) benchmark::DoNotOptimize(ReadSettingInt("Section7", "Value12", 0));
}
BENCHMARK(BM_ReadSettingInt);

void BM_ReadSettingString(benchmark::State& state) {
  PrepareStore();
  for (auto _ : state) benchmark::DoNotOptimize(ReadSettingString("Section3", "Value3", "default"));
}
BENCHMARK(BM_ReadSettingString);

void BM_WriteSettingInt(benchmark::State& state) {
  PrepareStore();
  int n = 0;
  for (auto _ : state) WriteSettingInt("Section9", "Counter", ++n);
}
BENCHMARK(BM_WriteSettingInt)->Unit(benchmark::kMicrosecond);

}  // namespace
