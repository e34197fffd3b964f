/*
 * Runs the thumbnail browser on real temporary folders. WritePictureFile writes small text files
 * that the helper's own loader can read; the helper starts a browse, waits on a condition variable
 * for the end notification, and keeps copies of the cells and their order under a mutex, because
 * the worker thread delivers them. The fixture supplies a folder, a settings store and a cache
 * home, and joins the worker before they are destroyed. Many tests count loader calls to tell
 * reused thumbnails from remade ones, then read the cache from disk to check what was saved.
 */
#include "docview/catalog_browser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "picture/browser_cache_io.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "platform/registry_store.h"
#include "picture/progress_report.h"
#include "testsupport/temp_folder.h"

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::TempFolderVariable;
using testsupport::TempSettingsStore;
using testsupport::WriteFileBytes;

namespace {

// A picture file of the test loader: "W H B G R" in text; anything else is unreadable.
void WritePictureFile(const std::string& path, int width, int height, int blue = 10, int green = 20, int red = 30) {
  // Load extracts the numbers in this same order, so the two must change together.
  WriteFileBytes(path, std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(blue) + " " +
                           std::to_string(green) + " " + std::to_string(red));
}

// Runs browses on a folder with a counting loader and records what the worker reported.
class Browser {
 public:
  // A copy of a reported cell, needed because the worker's picture is valid only during the
  // notification. Rows are packed without padding, so pixel (x, y) starts at (y * width + x) * 3.
  struct Cell {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // blue, green, red
  };

  // One browse, waited for; true when it ended.
  bool Run(const std::string& folder, int cellWidth = 80, int cellHeight = 60, bool rebuild = false) {
    {
      std::lock_guard lock(mutex_);
      // Cleared before the start; left over from an earlier browse, it would end the wait below at
      // once.
      ended_ = false;
      cells_.clear();
      order_.clear();
    }
    loads = 0;
    StartBrowse(folder, this, Notify, nullptr, Load, cellWidth, cellHeight, rebuild);
    std::unique_lock lock(mutex_);
    // The predicate also covers an end that came before the wait began. After 20 seconds without
    // an end the result is false, so a hung worker fails the test's assertion.
    return ended_changed_.wait_for(lock, std::chrono::seconds(20), [this] { return ended_; });
  }

  std::vector<std::string> Order() {
    std::lock_guard lock(mutex_);
    return order_;
  }
  Cell CellOf(const std::string& name) {
    std::lock_guard lock(mutex_);
    // A name that was not reported yields an empty cell of width 0, so a missing thumbnail shows
    // up in the caller's checks.
    return cells_[name];
  }

  // Static because the loader callback gets no owner, and atomic because the worker counts while
  // the test thread reads. Failed loads count too, and Run starts again from 0.
  static inline std::atomic<int> loads{0};
  // While set, the loader runs until its progress step answers stop.
  static inline std::atomic<bool> slow{false};
  static inline std::atomic<bool> loaderSawStop{false};

 private:
  static CPicture* Load(const std::string& path, const ProgressOps* progress) {
    ++loads;
    if (slow) {
      while (ReportStep(progress, 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      loaderSawStop = true;
      return nullptr;
    }
    std::ifstream in(path);
    int width = 0, height = 0, blue = 0, green = 0, red = 0;
    // The text in notes.txt fails at the first number, so that file takes this way out as an
    // unreadable picture.
    if (!(in >> width >> height >> blue >> green >> red) || width < 1 || height < 1) return nullptr;
    // The caller takes ownership: the worker puts the returned pointer into a unique_ptr.
    auto* picture = new CPicture;
    picture->Create(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = picture->GetRow(y) + 3 * x;
        p[0] = static_cast<uint8_t>(blue), p[1] = static_cast<uint8_t>(green), p[2] = static_cast<uint8_t>(red);
      }
    return picture;
  }

  static void Notify(void* owner, int code, const std::string& path, const CPicture* cell, int width, int height,
                     const RefusedPicture*) {
    auto* self = static_cast<Browser*>(owner);
    std::lock_guard lock(self->mutex_);
    if (code == kBrowseThumbnail) {
      Cell copy{width, height, {}};
      // Copies just the 3 * width bytes of pixels from each row, so padding at a row's end would
      // not reach the copy.
      for (int y = 0; y < cell->GetHeight(); ++y)
        copy.pixels.insert(copy.pixels.end(), cell->GetRow(y), cell->GetRow(y) + 3 * cell->GetWidth());
      const std::string name = path.substr(path.rfind('/') + 1);
      self->cells_[name] = std::move(copy);
      self->order_.push_back(name);
    } else if (code == kBrowseEnd) {
      // Set under the mutex that the waiting thread checks it with, so the wake-up cannot be lost.
      self->ended_ = true;
      self->ended_changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  std::map<std::string, Cell> cells_;
  std::vector<std::string> order_;
};

class CatalogBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These are static and outlive a test, so each test has to reset them.
    Browser::slow = false;
    Browser::loaderSawStop = false;
    Browser::loads = 0;
    // At 80 x 60 this picture has to be resampled, while the 40 x 30 one keeps its size; the
    // second has its own colour so that its pixels can be told from the checker.
    WritePictureFile(folder.File("b.pic"), 100, 50);
    WritePictureFile(folder.File("A.pic"), 40, 30, 200, 100, 50);
    WriteFileBytes(folder.File("notes.txt"), "not a picture");
  }
  // The worker holds a pointer to browser, and TearDown runs before the fixture's members are
  // destroyed, so the join has to happen here.
  void TearDown() override { StopBrowse(); }

  // The fallback's name is a hash of the path's bytes, so the tests must spell the folder the same
  // way each time, final slash included.
  std::string Folder() const { return folder.Path().string() + "/"; }
  std::string CachePath() const { return folder.File(kBrowserCacheFileName); }

  TempSettingsStore settings;
  // Moves the per-user cache into a temporary folder, so the fallback tests stay out of the real
  // one.
  TempFolderVariable cacheHome{"XDG_CACHE_HOME"};
  TempFolder folder;
  Browser browser;
};

void SetModificationTime(const std::string& path, std::time_t when) {
  const utimbuf times{when, when};
  // A failed assertion leaves this helper only; the calling test runs on.
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

}  // namespace

TEST(ThumbnailPlanTest, SizesFollowTheCellAndStayAtLeastOnePixel) {
  struct Case {
    int width, height, cellWidth, cellHeight;
    int expectWidth, expectHeight;
    bool resample, reduceFirst;
  };
  // The last row scales by min(0.0025, 0.001875), so the cell's height decides and both sides
  // become 60 - 2 = 58. In the 1 x 1 cell the target 1 - 2 = -1 is held at 1, which the picture
  // does not exceed.
  const Case cases[] = {
      {100, 50, 80, 60, 78, 38, true, false},       // resampled directly: 100 <= 156, 50 <= 76
      {400, 300, 80, 60, 78, 58, true, true},       // more than twice the target: reduced first
      {40, 30, 80, 60, 40, 30, false, false},       // smaller than the cell: its own size
      {1000, 1, 80, 60, 78, 1, true, true},         // a line: height held at 1
      {1, 1000, 80, 60, 1, 58, true, true},         // a column: width held at 1
      {1, 1, 1, 1, 1, 1, false, false},             // a 1 x 1 cell
      {32000, 32000, 80, 60, 58, 58, true, true},
  };
  for (const Case& c : cases) {
    const ThumbnailPlan plan = PlanThumbnail(c.width, c.height, c.cellWidth, c.cellHeight);
    // The streamed size names the failing row, since the loop carries on after a mismatch.
    EXPECT_EQ(plan.width, c.expectWidth) << c.width << "x" << c.height;
    EXPECT_EQ(plan.height, c.expectHeight) << c.width << "x" << c.height;
    EXPECT_EQ(plan.resample, c.resample) << c.width << "x" << c.height;
    EXPECT_EQ(plan.reduceFirst, c.reduceFirst) << c.width << "x" << c.height;
  }
}

TEST_F(CatalogBrowserTest, FirstBrowseMakesThumbnailsInNameOrderAndWritesTheCache) {
  ASSERT_TRUE(browser.Run(Folder()));
  EXPECT_EQ(browser.Order(), (std::vector<std::string>{"A.pic", "b.pic"}));
  EXPECT_EQ(Browser::loads.load(), 3);  // the text file was tried and skipped
  std::vector<BrowserCacheItem> items;
  ASSERT_EQ(ReadBrowserCache(CachePath(), nullptr, &items), 1);
  ASSERT_EQ(items.size(), 2u);
  // Items are appended in the order the files are visited, so index 1 is the second name.
  EXPECT_EQ(items[1].name, "b.pic");
  EXPECT_EQ(items[1].thumbnail->GetWidth(), 78);
  EXPECT_EQ(items[1].thumbnail->GetHeight(), 38);
  FileStamp stamp;
  ASSERT_TRUE(ReadFileStamp(folder.File("b.pic"), &stamp));
  EXPECT_EQ(items[1].stamp, stamp);

  // The 40 x 30 picture sits at its own size in the middle of the checker, inside a black outline.
  const Browser::Cell cell = browser.CellOf("A.pic");
  // Asserted, because the lambda below indexes the pixels without a bounds check.
  ASSERT_EQ(cell.pixels.size(), 80u * 60u * 3u);
  const auto at = [&](int x, int y) { return std::vector<uint8_t>(cell.pixels.begin() + (y * 80 + x) * 3, cell.pixels.begin() + (y * 80 + x) * 3 + 3); };
  // The picture starts at (40 - 20, 30 - 15) = (20, 15) and ends at (59, 44). These two checks hit
  // its opposite corners, and the third hits the checker just left of it.
  EXPECT_EQ(at(20, 15), (std::vector<uint8_t>{200, 100, 50}));
  EXPECT_EQ(at(59, 44), (std::vector<uint8_t>{200, 100, 50}));
  EXPECT_NE(at(19, 15), (std::vector<uint8_t>{200, 100, 50}));
  EXPECT_EQ(at(0, 0), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(at(79, 59), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(CatalogBrowserTest, CachedBrowseLoadsOnlyWhatChanged) {
  ASSERT_TRUE(browser.Run(Folder()));
  const std::string written = ReadFileBytes(CachePath());
  // Unchanged: only the unreadable file is tried again, and the cache is not rewritten.
  SetModificationTime(CachePath(), 1000);
  ASSERT_TRUE(browser.Run(Folder()));
  EXPECT_EQ(Browser::loads.load(), 1);
  // Cached thumbnails are reported as well, so the owner gets both cells although neither file was
  // loaded.
  EXPECT_EQ(browser.Order().size(), 2u);
  struct stat status {};
  ASSERT_EQ(stat(CachePath().c_str(), &status), 0);
  // The time set before the browse survives only if the file was not written again.
  EXPECT_EQ(status.st_mtime, 1000);

  // A touched file is loaded again and the cache rewritten with its new stamp.
  SetModificationTime(folder.File("b.pic"), 86400 * 365 * 40);
  ASSERT_TRUE(browser.Run(Folder()));
  // The two calls are for b.pic and for notes.txt, which has no item to reuse.
  EXPECT_EQ(Browser::loads.load(), 2);
  std::vector<BrowserCacheItem> items;
  ASSERT_EQ(ReadBrowserCache(CachePath(), nullptr, &items), 1);
  FileStamp stamp;
  ASSERT_TRUE(ReadFileStamp(folder.File("b.pic"), &stamp));
  EXPECT_EQ(items[1].stamp, stamp);

  // A deleted file leaves the cache.
  std::filesystem::remove(folder.File("A.pic"));
  ASSERT_TRUE(browser.Run(Folder()));
  ASSERT_EQ(ReadBrowserCache(CachePath(), nullptr, &items), 1);
  // The vector still held two items from the read before, so a size of 1 also shows that reading
  // replaces the list.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "b.pic");
}

TEST_F(CatalogBrowserTest, ChangedCellSizeAndRebuildMakeEveryThumbnailAgain) {
  ASSERT_TRUE(browser.Run(Folder()));
  ASSERT_TRUE(browser.Run(Folder(), 120, 90));
  // The stamps still match here; the different cell size alone makes the items unusable.
  EXPECT_EQ(Browser::loads.load(), 3);
  EXPECT_EQ(browser.CellOf("b.pic").width, 120);
  int width = 0, height = 0;
  EXPECT_EQ(ReadCacheCellSize(Folder(), &width, &height), 1);
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 90);
  // A cell width of -1 takes the cache file's cell: nothing is loaded.
  ASSERT_TRUE(browser.Run(Folder(), -1, -1));
  // The single call is the unreadable notes.txt; both pictures come from the 120 x 90 cache
  // written just before, which this step depends on.
  EXPECT_EQ(Browser::loads.load(), 1);
  EXPECT_EQ(browser.CellOf("b.pic").height, 90);
  // Cell size and files are unchanged, so only the rebuild flag can cause these loads.
  ASSERT_TRUE(browser.Run(Folder(), 120, 90, true));
  EXPECT_EQ(Browser::loads.load(), 3);
}

TEST_F(CatalogBrowserTest, DamagedCacheIsRebuiltAndReplaced) {
  ASSERT_TRUE(browser.Run(Folder()));
  std::string bytes = ReadFileBytes(CachePath());
  WriteFileBytes(CachePath(), bytes.substr(0, bytes.size() / 2));
  ASSERT_TRUE(browser.Run(Folder()));
  // Three calls show that no thumbnail from the shortened file was reused.
  EXPECT_EQ(Browser::loads.load(), 3);
  EXPECT_EQ(browser.Order().size(), 2u);
  std::vector<BrowserCacheItem> items;
  EXPECT_EQ(ReadBrowserCache(CachePath(), nullptr, &items), 1);
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(CatalogBrowserTest, UnwritableFolderKeepsItsCacheInThePrivateFallback) {
  // Root writes everywhere: a folder in the cache file's place stands for a folder that cannot be written.
  const bool root = geteuid() == 0;
  // Read and execute rights remain in the other branch, so the folder can be listed and its
  // pictures loaded while creating the cache file fails.
  if (root)
    std::filesystem::create_directory(CachePath());
  else
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_TRUE(browser.Run(Folder()));
  const std::string fallback = FallbackCachePath(Folder());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(fallback.rfind(cacheHome.Path().string() + "/orvexky/BrelixOVB/", 0), 0u) << fallback;
  std::vector<BrowserCacheItem> items;
  EXPECT_EQ(ReadBrowserCache(fallback, nullptr, &items), 1);
  EXPECT_EQ(items.size(), 2u);
  struct stat status {};
  ASSERT_EQ(stat((cacheHome.Path() / "orvexky" / "BrelixOVB").c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions, which must give the owner
  // everything and others nothing.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(FindMappedCache(Folder()), fallback);
  // The next browse finds it through the mapping and loads nothing.
  ASSERT_TRUE(browser.Run(Folder()));
  EXPECT_EQ(Browser::loads.load(), 1);
  EXPECT_EQ(browser.Order().size(), 2u);
  // Entries cannot be deleted from a folder without write permission, so it is given back once the
  // browses are done.
  if (!root) std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);

  // A mapping whose file has gone is removed at the next lookup.
  std::filesystem::remove(fallback);
  EXPECT_EQ(FindMappedCache(Folder()), "");
  // The lookup must delete the dead key itself, not merely pass over it.
  EXPECT_TRUE(platform::RegistrySubKeys(RegistryRoot::CurrentUser, RegistryKeyPath(kBrowserFilesKey)).empty());
}

TEST_F(CatalogBrowserTest, StopDuringASlowLoaderWaitsForTheWorker) {
  Browser::slow = true;
  // Without a notification callback the worker reports nothing, so the test follows it through the
  // loader's counter instead of waiting for an end.
  StartBrowse(Folder(), &browser, nullptr, nullptr,
              [](const std::string&, const ProgressOps* progress) -> CPicture* {
                Browser::loads++;
                while (ReportStep(progress, 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Browser::loaderSawStop = true;
                return nullptr;
              },
              80, 60, false);
  while (Browser::loads.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // By now the loader has been entered, so the stop has to break into a load in progress, not
  // catch a worker before its first file.
  StopBrowse();
  // The worker sets this flag after leaving its loop, so seeing it here shows that StopBrowse
  // waited.
  EXPECT_TRUE(Browser::loaderSawStop.load());
  EXPECT_FALSE(IsBrowsing());
  // A new start after a stop browses normally.
  Browser::slow = false;
  ASSERT_TRUE(browser.Run(Folder()));
  EXPECT_EQ(browser.Order().size(), 2u);
}

TEST_F(CatalogBrowserTest, FallbackCachesOfVanishedFoldersAndStrayFilesArePruned) {
  // Two folders whose cache cannot be written in place (a folder stands in the cache file's place).
  TempFolder gone;
  TempFolder kept;
  for (const TempFolder* f : {&gone, &kept}) {
    WritePictureFile(f->File("p.pic"), 10, 10);
    std::filesystem::create_directory(f->File(kBrowserCacheFileName));
  }
  const std::string goneFolder = gone.Path().string() + "/";
  const std::string keptFolder = kept.Path().string() + "/";
  ASSERT_TRUE(browser.Run(goneFolder));
  const std::string goneCache = FallbackCachePath(goneFolder);
  ASSERT_TRUE(std::filesystem::exists(goneCache));
  // It lies beside the real fallback caches, but no mapping names it.
  const std::string stray = (std::filesystem::path(goneCache).parent_path() / "stray.tmb").string();
  WriteFileBytes(stray, "old");
  // A mapping of a vanished folder that names a file elsewhere loses the mapping, not the file.
  const std::string elsewhere = kept.File("precious.txt");
  WriteFileBytes(elsewhere, "keep me");
  // The path has no backslash, so it serves as its own key name without being converted.
  WriteRegistryString(RegistryRoot::CurrentUser, std::string(kBrowserFilesKey) + "/no/such/folder/\\",
                      kBrowserFileValue, elsewhere);
  std::filesystem::remove_all(gone.Path());
  // This folder cannot take its cache file either, so the save goes to the fallback and then
  // prunes. The other folder must already be gone by then for its cache and mapping to be cleared.
  ASSERT_TRUE(browser.Run(keptFolder));
  EXPECT_FALSE(std::filesystem::exists(goneCache));
  EXPECT_FALSE(std::filesystem::exists(stray));
  // The cache just saved survives the pruning because its mapping was recorded first.
  EXPECT_TRUE(std::filesystem::exists(FallbackCachePath(keptFolder)));
  EXPECT_EQ(FindMappedCache(goneFolder), "");
  EXPECT_EQ(FindMappedCache(keptFolder), FallbackCachePath(keptFolder));
  EXPECT_EQ(ReadFileBytes(elsewhere), "keep me");
  EXPECT_EQ(FindMappedCache("/no/such/folder/"), "");
}
