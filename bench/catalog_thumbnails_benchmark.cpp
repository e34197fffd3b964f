// The catalog's thumbnails of a folder of photo-sized JPEG files (1600 x 1200, made by cjpeg from
// ImageMagick pictures; 500 of them unless ORVEX_CATALOG_FILES says otherwise): the first browse, which
// loads every file through its format-table reader and writes the cache file, and the cached browse, which
// reads the cache file only. Beside them, in the same run and on the same folder, the outside tools that make
// thumbnails of the same size: `vipsthumbnail` and ImageMagick's `mogrify -thumbnail`, each one process over
// the whole folder. Wall-clock time per browse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "bench/sample_folder.h"
#include "docview/catalog_browser.h"
#include "formats/format_table.h"
#include "picture/browser_cache_io.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr int kCellWidth = 80, kCellHeight = 60;

int FileCount() {
  const char* count = std::getenv("ORVEX_CATALOG_FILES");
  return count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 500;
}

class CPhotoFolder : public CSampleFolder {
 public:
  CPhotoFolder() : CSampleFolder("orvexky-catalog-") {
    std::filesystem::create_directories(Path("photos"));
    std::filesystem::create_directories(Path("out"));
    // Five different sources, each saved at a spread of qualities so no two files are alike.
    for (int source = 0; source < 5; ++source)
      Run("convert -size 400x300 -seed " + std::to_string(source + 1) +
          " plasma:fractal -resize 1600x1200! -attenuate 0.2 +noise Gaussian -depth 8 " + Source(source));
    for (int i = 0; i < FileCount(); ++i)
      Run("cjpeg -quality " + std::to_string(60 + i % 36) + " -outfile " + Path("photos/photo" + std::to_string(i) + ".jpg") +
          " " + Source(i % 5));
  }
  std::string Photos() const { return Path("photos") + "/"; }
  std::string Out() const { return Path("out"); }

 private:
  std::string Source(int index) const { return Path("source" + std::to_string(index) + ".ppm"); }
};

const CPhotoFolder& Folder() {
  static CPhotoFolder folder;
  return folder;
}

CPicture* LoadThroughFormatTable(const std::string& path, const ProgressOps* progress) {
  const FormatEntry* entry = FindFormatByExtension(FindFileExtension(path).c_str());
  if (entry == nullptr || entry->load == nullptr) return nullptr;
  auto* picture = new CPicture;
  if (entry->load(path.c_str(), picture, const_cast<ProgressOps*>(progress)) != 1) {
    delete picture;
    return nullptr;
  }
  return picture;
}

// One browse of the folder, waited for; the thumbnails made.
int Browse(const std::string& folder) {
  struct Done {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    int thumbnails = 0;
  } done;
  StartBrowse(
      folder, &done,
      [](void* owner, int code, const std::string&, const CPicture*, int, int, const RefusedPicture*) {
        auto* state = static_cast<Done*>(owner);
        std::lock_guard lock(state->mutex);
        if (code == kBrowseThumbnail) ++state->thumbnails;
        if (code == kBrowseEnd) {
          state->ended = true;
          state->changed.notify_all();
        }
      },
      nullptr, LoadThroughFormatTable, kCellWidth, kCellHeight, false);
  std::unique_lock lock(done.mutex);
  done.changed.wait(lock, [&] { return done.ended; });
  lock.unlock();
  StopBrowse();
  return done.thumbnails;
}

template <typename Work>
void Timed(benchmark::State& state, Work work) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["files"] = FileCount();
}

void BM_FirstBrowse(benchmark::State& state) {
  const std::string folder = Folder().Photos();
  int made = 0;
  Timed(state, [&] {
    state.PauseTiming();
    std::filesystem::remove(JoinPath(folder, kBrowserCacheFileName));
    state.ResumeTiming();
    made = Browse(folder);
  });
  if (made != FileCount()) state.SkipWithError("not every file gave a thumbnail");
}

void BM_CachedBrowse(benchmark::State& state) {
  const std::string folder = Folder().Photos();
  if (!FileExists(JoinPath(folder, kBrowserCacheFileName))) Browse(folder);
  int made = 0;
  Timed(state, [&] { made = Browse(folder); });
  if (made != FileCount()) state.SkipWithError("not every file gave a thumbnail");
}

void BM_Vipsthumbnail(benchmark::State& state) {
  const std::string command = "vipsthumbnail --size " + std::to_string(kCellWidth - 2) + "x" +
                              std::to_string(kCellHeight - 2) + " -o " + Folder().Out() + "/%s.jpg " +
                              Folder().Photos() + "*.jpg";
  Timed(state, [&] { CSampleFolder::Run(command); });
}

void BM_ImageMagickThumbnail(benchmark::State& state) {
  const std::string command = "mogrify -path " + Folder().Out() + " -thumbnail " + std::to_string(kCellWidth - 2) +
                              "x" + std::to_string(kCellHeight - 2) + " " + Folder().Photos() + "*.jpg";
  Timed(state, [&] { CSampleFolder::Run(command); });
}

}  // namespace

BENCHMARK(BM_FirstBrowse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CachedBrowse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Vipsthumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImageMagickThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
