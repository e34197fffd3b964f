// Metafiles written into a temporary folder for a benchmark, and the benchmark loop that plays one of them
// onto a picture.
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/sample_folder.h"
#include "formats/metafile_reader.h"
#include "picture/picture.h"

class CMetafileSamples : public CSampleFolder {
 public:
  // The files by name and bytes.
  explicit CMetafileSamples(const std::vector<std::pair<std::string, std::string>>& files)
      : CSampleFolder("orvexky-bench-") {
    for (const auto& [name, bytes] : files) std::ofstream(Path(name), std::ios::binary) << bytes;
  }
};

// Plays the file by the loader (LoadWmfFile or LoadEmfFile) once an iteration; the loader answers `expected`
// (0 for a file whose playback is refused).
inline void PlayMetafile(benchmark::State& state, int (*load)(const char*, CPicture*, ProgressOps*),
                         const std::string& path, int expected = 1) {
  CPicture picture;
  for (auto _ : state) {
    if (load(path.c_str(), &picture, nullptr) != expected) state.SkipWithError("unexpected load result");
    benchmark::DoNotOptimize(picture.GetBits());
  }
}
