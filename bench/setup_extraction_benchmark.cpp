// Extracting a 200 MB install archive made by the zip tool: the setup's extraction beside `unzip -q` on
// the same archive in the same run; and opening archives of many top-level folders, whose time should grow
// in proportion to their number.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/codec_photo.h"
#include "setup/install_archive.h"
#include "setup/stored_entry_test_support.h"

namespace fs = std::filesystem;

namespace {

// Times the unpacking of one large zip archive by InstallArchive and by the unzip tool, and apart
// from that the opening of archives with many folders. Archive() builds the large archive at its
// first call and keeps it until the process ends, so both extractions read the same file. Each run
// unpacks into a folder that is removed afterwards with the timer paused.
constexpr std::uint64_t kArchiveTarget = 200ull << 20;

// A work folder with photo-like files zipped until the archive holds about 200 MB; removed at exit.
struct BenchArchive {
  fs::path folder;
  std::string archive;
  // Unpacked size of all the files added so far, from which Report works out the throughput.
  std::uint64_t contentBytes = 0;

  BenchArchive() {
    folder = fs::temp_directory_path() / ("orvexky-setup-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "files/programs");
    archive = (folder / "suite.zip").string();
    const CodecBitmap& photo = BenchmarkPhoto();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(photo.Width());
    // The existence test comes first because file_size throws for a missing file. The size is
    // checked after each added file, so the archive ends at or somewhat above the target.
    for (int n = 0; !fs::exists(archive) || fs::file_size(archive) < kArchiveTarget; ++n) {
      const std::string name = "programs/part" + std::to_string(n) + ".bin";
      std::ofstream out(folder / "files" / name, std::ios::binary);
      // Each file differs from the last so that no two compress alike.
      for (uint32_t y = 0; y < photo.Height(); ++y) {
        // File n starts 97 * n rows further down and wraps at the bottom: with 3000 rows, row 2950
        // of file 1 is photo row 47.
        const uint8_t* row = photo.Row((y + 97u * n) % photo.Height());
        out.write(reinterpret_cast<const char*>(row), static_cast<std::streamsize>(rowBytes));
      }
      // Closing writes out the buffered tail, which zip would otherwise miss.
      out.close();
      contentBytes += static_cast<std::uint64_t>(rowBytes) * photo.Height();
      // Changing into the folder first gives entry names such as programs/part0.bin; zip adds each
      // new file to the archive already there.
      const std::string command = "cd '" + (folder / "files").string() + "' && zip -q -6 '" + archive + "' " + name;
      if (std::system(command.c_str()) != 0) std::abort();
    }
  }
  ~BenchArchive() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(folder, error);
  }
};

BenchArchive& Archive() {
  static BenchArchive archive;
  return archive;
}

void Report(benchmark::State& state) {
  // Counts unpacked bytes, so the rates of the two extractors compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Archive().contentBytes));
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(Archive().archive)) / (1 << 20);
}

void BM_SetupExtraction(benchmark::State& state) {
  // This first use of Archive() may build the archive, which must happen before the timed loop.
  const fs::path target = Archive().folder / "setup-target";
  for (auto _ : state) {
    InstallArchive archive;
    if (!archive.OpenArchive(Archive().archive)) state.SkipWithError("cannot open the archive");
    archive.ExtractEntries("*.*", target.string(), true, true, nullptr);
    if (!archive.Failures().empty()) state.SkipWithError("an entry failed");
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
  Report(state);
}

void BM_UnzipQuiet(benchmark::State& state) {
  const fs::path target = Archive().folder / "unzip-target";
  // With -o unzip overwrites without asking, so it cannot stop at a prompt.
  const std::string command = "unzip -q -o '" + Archive().archive + "' -d '" + target.string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
  Report(state);
}

void BM_OpenManyFolders(benchmark::State& state) {
  const fs::path path = fs::temp_directory_path() / ("orvexky-setup-folders-" + std::to_string(::getpid()) + ".zip");
  {
    // The enclosing block destroys the stream, and so completes the file, before the loop opens
    // it.
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = setuptest::ManyFoldersArchive(static_cast<int>(state.range(0)));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  for (auto _ : state) {
    InstallArchive archive;
    if (!archive.OpenArchive(path.string())) state.SkipWithError("cannot open the archive");
  }
  // Counted per folder: if the time grows in proportion, 10,000 and 40,000 folders show about the
  // same items per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::error_code error;
  fs::remove(path, error);
}

BENCHMARK(BM_OpenManyFolders)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetupExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Wall time is needed here because unzip runs as a child process, whose work this process's own
// CPU time leaves out.
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
