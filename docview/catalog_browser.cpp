/*
 * Makes a folder's thumbnails on one worker thread and caches them for the next browse.
 * StartBrowse joins the previous worker, clears the stop flag and launches a new one. That worker
 * reads the cache, walks the folder's file names, reuses items whose cell size and stamp still
 * match, loads and scales the others, and hands each finished cell to the owner's callback. A
 * changed list is saved in the folder itself or, failing that, in a private per-user folder found
 * again through a registry mapping. Loaders and scalers learn of a stop through the progress step
 * they are given.
 */
#include "docview/catalog_browser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/pixel_ops.h"
#include "picture/browser_cache_io.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "picture/picture_painters.h"
#include "picture/progress_report.h"
#include "picture/registry.h"
#include "picture/resample.h"
#include "platform/paths.h"
#include "platform/text_case.h"
#include "platform/thread_priority.h"
#include "vyx/color_well.h"

namespace {

constexpr const char* kBrowsingCaption = "Browsing Folder";
constexpr const char* kFallbackFolderName = "BrelixOVB";
constexpr const char* kFallbackExtension = ".tmb";

class CBxBrowsePicture;

// The process-wide browser state. Only the user-interface thread starts and stops workers.
std::atomic<bool> gStop{false};
// Raised before the thread is created, so IsBrowsing does not miss a worker that has yet to begin;
// the thread lowers it after Run returns.
std::atomic<bool> gRunning{false};
// Replaced only after the previous worker has been joined, so a worker sees the same callbacks for
// its whole run.
std::atomic<const ProgressOps*> gCallerProgress{nullptr};
std::mutex gThreadMutex;
std::thread gThread;

void CallerRange(int first, int last) { ReportRange(gCallerProgress.load(), first, last); }
void CallerText(const char* text, const char* caption) { ReportText(gCallerProgress.load(), text, caption); }
// Answers stop as soon as a stop is asked, so loaders and scalers given it end early.
int BrowseStep(int position) {
  if (gStop.load()) return 0;
  return ReportStep(gCallerProgress.load(), position);
}
// The worker passes these on in place of the caller's own callbacks, because the stop flag is
// looked at in BrowseStep.
const ProgressOps kWorkerProgress = {CallerRange, BrowseStep, CallerText};

// The pattern must take the name first and the two numbers after it. A text beyond 1199 characters
// is cut, so a very long name costs the end of the message.
std::string Format(const char* pattern, const std::string& name, int a, int b) {
  char text[1200];
  std::snprintf(text, sizeof text, pattern, name.c_str(), a, b);
  return text;
}

// The mapping key of a folder: '\' would start a new key level.
std::string MappingKeyName(const std::string& folder) {
  std::string name = folder;
  std::replace(name.begin(), name.end(), '\\', '|');
  return name;
}

// Creates the folder with owner-only access, or narrows an existing one to it.
bool MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status {};
  // mkdir reports EEXIST for any kind of entry, so the type is checked here. lstat does not follow
  // links: a symbolic link fails the directory test, and a folder of another user fails the owner
  // test.
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return false;
  return (status.st_mode & 0777) == 0700 || chmod(path.c_str(), 0700) == 0;
}

std::string FallbackFolder() { return platform::UserCacheFolder() + "/" + kFallbackFolderName; }

// A new user may have no cache folder ($XDG_CACHE_HOME or ~/.cache) yet: it is made for the owner alone, as
// the desktop makes its base folders; an existing one is left as it is.
void MakeUserCacheBase() {
  const std::string folder = platform::UserCacheFolder();
  // The result can be ignored: without this parent, MakePrivateFolder fails on the folder below it
  // and SaveCache gives up.
  mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
}

// Mappings whose folder or file has gone are removed with their file; fallback files that no mapping names
// are deleted. Only files inside the fallback folder are ever deleted, whatever a mapping names.
void PruneFallbackCaches() {
  const std::string fallback = FallbackFolder();
  // The slash in the prefix keeps out a sibling whose name merely starts with the fallback
  // folder's name.
  const auto ours = [&fallback](const std::string& file) { return file.rfind(fallback + "/", 0) == 0; };
  std::vector<std::string> kept;
  for (const std::string& key : platform::RegistrySubKeys(RegistryRoot::CurrentUser, RegistryKeyPath(kBrowserFilesKey))) {
    const std::string file =
        ReadRegistryString(RegistryRoot::CurrentUser, std::string(kBrowserFilesKey) + key + "\\", kBrowserFileValue, "");
    std::string folder = key;
    std::replace(folder.begin(), folder.end(), '|', '\\');
    if (!FileExists(file) || !FolderExists(folder)) {
      if (ours(file) && !FolderExists(folder)) std::remove(file.c_str());
      DeleteRegistrySubTree(RegistryRoot::CurrentUser, kBrowserFilesKey, key);
    } else {
      kept.push_back(file);
    }
  }
  for (const platform::FolderEntry& entry : platform::ReadFolder(fallback)) {
    const std::string path = fallback + "/" + entry.name;
    if (entry.isRegularFile && std::find(kept.begin(), kept.end(), path) == kept.end()) std::remove(path.c_str());
  }
}

// One browse of one folder, owned by the thread's lambda. Once the thread runs, only the worker
// touches the fields, so they need no lock.
class CBxBrowsePicture {
 public:
  CBxBrowsePicture(std::string folder, void* owner, BrowseNotifyFn notify, BrowseLoaderFn loader, int cellWidth,
                   int cellHeight, bool rebuild)
      : rebuild_(rebuild),
        cellWidth_(cellWidth),
        cellHeight_(cellHeight),
        folder_(std::move(folder)),
        owner_(owner),
        notify_(std::move(notify)),
        loader_(std::move(loader)) {}

  void Run();

 private:
  void Notify(int code, const std::string& path, const CPicture* cell, const RefusedPicture* refused = nullptr) {
    if (notify_) notify_(owner_, code, path, cell, cellWidth_, cellHeight_, refused);
  }
  int LoadCache();
  int SaveCache();
  int MakeThumbnail(const std::string& name);
  BrowserCacheItem* FindItem(const std::string& name);

  // Whether items_ may differ from the cache on disk. While it stays false, Run skips the save and
  // the file keeps its modification time.
  bool dirty_ = false;
  bool rebuild_;
  std::vector<BrowserCacheItem> items_;
  int cellWidth_;
  int cellHeight_;
  std::string folder_;
  void* owner_;
  BrowseNotifyFn notify_;
  BrowseLoaderFn loader_;
};

void CBxBrowsePicture::Run() {
  // A picture refused for want of memory (a file's, or a cell too large) is told with the end.
  PictureRefusalWatch refusals;
  if (cellWidth_ == -1) ReadCacheCellSize(folder_, &cellWidth_, &cellHeight_);
  cellWidth_ = std::clamp(cellWidth_, 1, kMaxPictureSide);
  cellHeight_ = std::clamp(cellHeight_, 1, kMaxPictureSide);
  // Both ways out of Run below send kBrowseEnd, so an owner waiting for the end is released after
  // a failed cache read or a cancel too.
  Notify(kBrowseStart, std::string(), nullptr);
  if (rebuild_) {
    // The cache is not read on this path, so items_ starts empty and no file finds an item to
    // reuse.
    dirty_ = true;
  } else {
    dirty_ = false;
    if (LoadCache() == 0) {
      Notify(kBrowseEnd, std::string(), nullptr);
      return;
    }
  }
  const std::vector<std::string> names = ListFolderFileNames(folder_, "*.*");
  const int count = static_cast<int>(names.size());
  for (int i = 0; i < count && !gStop.load(); ++i) {
    // The cache file is the browser's own (hidden on the original system), never a picture.
    if (names[i] == kBrowserCacheFileName) continue;
    ReportText(&kWorkerProgress, Format("Examining \"%s\" (%d/%d)...", names[i], i, count).c_str(), kBrowsingCaption);
    ReportRange(&kWorkerProgress, 0, 10);
    ReportStep(&kWorkerProgress, 0);
    // A break, like a stop seen by the loop condition, still falls through to the save and the end
    // notification.
    if (MakeThumbnail(names[i]) == 0) break;
  }
  if (dirty_) SaveCache();
  Notify(kBrowseEnd, std::string(), nullptr, refusals.Refused() ? &*refusals.Refused() : nullptr);
}

// The pointer goes into items_ and holds only until the vector grows; MakeThumbnail appends only
// after getting null.
BrowserCacheItem* CBxBrowsePicture::FindItem(const std::string& name) {
  for (BrowserCacheItem& item : items_)
    if (item.name == name) return &item;
  return nullptr;
}

// Answers 0 when the browse should end at once. A missing or damaged cache answers 1, and the
// files without an item are then loaded afresh.
int CBxBrowsePicture::LoadCache() {
  if (folder_.empty()) return 0;
  ReportText(&kWorkerProgress, "Loading browser file...", kBrowsingCaption);
  std::string source = FolderCachePath(folder_);
  if (!FileExists(source)) source = FindMappedCache(folder_);
  if (source.empty()) return 1;
  std::vector<BrowserCacheItem> read;
  const int result = ReadBrowserCache(source, &kWorkerProgress, &read);
  if (result == 0) return 0;
  // A damaged or foreign cache is replaced on the next save.
  if (result == -1) dirty_ = true;
  for (BrowserCacheItem& item : read) {
    // Run visits only files that are present, so an item whose file has gone would otherwise stay
    // in the cache for good.
    if (FileExistsIn(folder_, item.name))
      items_.push_back(std::move(item));
    else
      dirty_ = true;
  }
  return 1;
}

int CBxBrowsePicture::SaveCache() {
  if (folder_.empty()) return 0;
  ReportText(&kWorkerProgress, "Saving browser file...", kBrowsingCaption);
  const std::string target = FolderCachePath(folder_);
  if (items_.empty()) {
    std::remove(target.c_str());
    return 1;
  }
  if (WriteBrowserCache(target, items_, &kWorkerProgress) == 1) return 1;
  MakeUserCacheBase();
  // The order matters, as mkdir makes one level at a time and the fallback folder lies inside the
  // user's cache folder.
  if (!MakePrivateFolder(platform::UserCacheFolder()) || !MakePrivateFolder(FallbackFolder())) return 0;
  const std::string fallback = FallbackCachePath(folder_);
  if (WriteBrowserCache(fallback, items_, &kWorkerProgress) != 1) return 0;
  WriteRegistryString(RegistryRoot::CurrentUser, std::string(kBrowserFilesKey) + MappingKeyName(folder_) + "\\",
                      kBrowserFileValue, fallback);
  // This must follow the mapping written above: pruning deletes fallback files that no mapping
  // names, which would include the cache just saved.
  PruneFallbackCaches();
  return 1;
}

// Answers 0 to end the whole browse, when scaling stops or fails or the cell cannot be created,
// and 1 to go on to the next file, also when this one has no stamp or cannot be loaded.
int CBxBrowsePicture::MakeThumbnail(const std::string& name) {
  const std::string path = JoinPath(folder_, name);
  FileStamp stamp;
  if (!ReadFileStamp(path, &stamp)) return 1;
  BrowserCacheItem* item = FindItem(name);
  const bool cached = item != nullptr && item->cellWidth == cellWidth_ && item->cellHeight == cellHeight_ &&
                      item->stamp == stamp;
  std::unique_ptr<CPicture> thumbnail;
  if (!cached) {
    thumbnail.reset(loader_ ? loader_(path, &kWorkerProgress) : nullptr);
    if (!thumbnail) return 1;
    dirty_ = true;
    const ThumbnailPlan plan = PlanThumbnail(thumbnail->GetWidth(), thumbnail->GetHeight(), cellWidth_, cellHeight_);
    // A 400 x 300 picture in an 80 x 60 cell has the target 78 x 58: it is first reduced to 156 x
    // 116 and then resampled to 78 x 58.
    if (plan.reduceFirst &&
        ScalePictureWithAlpha(thumbnail.get(), 2 * plan.width, 2 * plan.height, &kWorkerProgress) != 1)
      return 0;
    if (plan.resample && ResizePictureWithAlpha(thumbnail.get(), plan.width, plan.height, &kWorkerProgress) != 1)
      return 0;
  }
  const CPicture* shown = cached ? item->thumbnail.get() : thumbnail.get();
  CPicture cell;
  if (!cell.Create(cellWidth_, cellHeight_)) return 0;
  FillCheckerPattern(&cell, nullptr, nullptr);
  // Centres the thumbnail: 78 x 38 in an 80 x 60 cell lands at (40 - 39, 30 - 19) = (1, 11).
  PastePictureAt(&cell, cellWidth_ / 2 - shown->GetWidth() / 2, cellHeight_ / 2 - shown->GetHeight() / 2, 0, 0,
                 shown, 0, 0);
  const uint8_t black[3] = {0, 0, 0};
  DrawPictureFrame(&cell, 0, 0, cellWidth_ - 1, cellHeight_ - 1, black, black);
  // Reached only after the scaling and the cell have succeeded, so a browse that ends early leaves
  // an older item with its old stamp, and the next browse loads that file again.
  if (!cached) {
    if (item == nullptr) {
      items_.emplace_back();
      item = &items_.back();
    }
    item->name = name;
    item->cellWidth = cellWidth_;
    item->cellHeight = cellHeight_;
    item->stamp = stamp;
    item->thumbnail = std::move(thumbnail);
  }
  Notify(kBrowseThumbnail, path, &cell);
  return 1;
}

}  // namespace

void StartBrowse(const std::string& folder, void* owner, BrowseNotifyFn notify, const ProgressOps* progress,
                 BrowseLoaderFn loader, int cellWidth, int cellHeight, bool rebuild) {
  std::lock_guard lock(gThreadMutex);
  gStop = true;
  // The caller waits here for the worker's last notification, so a callback must not block on the
  // calling thread, nor start or stop a browse itself, as the worker would then wait for its own
  // end.
  if (gThread.joinable()) gThread.join();
  // StopBrowse relies on this return: the old worker is joined, no new one starts and gStop stays
  // raised.
  if (folder.empty()) return;
  // Lowered only after the join; any earlier, the old worker could miss the stop and go through
  // the rest of its folder.
  gStop = false;
  gRunning = true;
  gCallerProgress = progress;
  auto worker = std::make_unique<CBxBrowsePicture>(folder, owner, std::move(notify), std::move(loader), cellWidth,
                                                   cellHeight, rebuild);
  gThread = std::thread([owned = std::move(worker)] {
    platform::SetCurrentThreadPriority(platform::kPriorityNormal);
    owned->Run();
    gRunning = false;
  });
}

void StopBrowse() { StartBrowse(std::string(), nullptr, nullptr, nullptr, nullptr, -1, -1, false); }

// Takes no lock, so it does not wait behind a StartBrowse that is still joining.
void CancelBrowse() { gStop = true; }

bool IsBrowsing() { return gRunning.load(); }

int ReadCacheCellSize(const std::string& folder, int* width, int* height) {
  return ReadBrowserCacheCellSize(FolderCachePath(folder), width, height) ? 1 : 0;
}

ThumbnailPlan PlanThumbnail(int width, int height, int cellWidth, int cellHeight) {
  ThumbnailPlan plan;
  // The picture's sides are divisors here, so both must be at least 1.
  const float scale = std::min(static_cast<float>(cellWidth) / static_cast<float>(width),
                               static_cast<float>(cellHeight) / static_cast<float>(height));
  // The 2 pixels leave room for the frame round the cell: 100 x 50 in 80 x 60 scales by min(0.8,
  // 1.2) = 0.8 to 80 x 40, so the target is 78 x 38.
  const float targetWidth = static_cast<float>(width) * scale - 2.0f;
  const float targetHeight = static_cast<float>(height) * scale - 2.0f;
  plan.width = std::max(1, static_cast<int>(targetWidth));
  // A 1000 x 1 picture in an 80 x 60 cell scales by 0.08, so its height comes to -1.92, truncates
  // to -1 and is held at 1.
  plan.height = std::max(1, static_cast<int>(targetHeight));
  if (width > plan.width || height > plan.height) {
    plan.resample = true;
    plan.reduceFirst = width > 2 * plan.width || height > 2 * plan.height;
  } else {
    plan.width = width;
    plan.height = height;
  }
  return plan;
}

std::string FolderCachePath(const std::string& folder) { return JoinPath(folder, kBrowserCacheFileName); }

std::string FallbackCachePath(const std::string& folder) {
  // FNV-1a over the path's bytes.
  uint64_t hash = 14695981039346656037ull;
  // Bytes are taken unsigned: a negative char would be sign-extended, change the hash's upper bits
  // and so give a non-ASCII path another file name.
  for (const unsigned char c : folder) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return FallbackFolder() + "/" + name + kFallbackExtension;
}

std::string FindMappedCache(const std::string& folder) {
  const std::string wanted = MappingKeyName(folder);
  // After deleting a dead mapping the scan starts again on a newly read key list. Dead mappings of
  // other folders met before the match go the same way.
  for (bool restart = true; restart;) {
    restart = false;
    for (const std::string& key :
         platform::RegistrySubKeys(RegistryRoot::CurrentUser, RegistryKeyPath(kBrowserFilesKey))) {
      const std::string file = ReadRegistryString(RegistryRoot::CurrentUser,
                                                  std::string(kBrowserFilesKey) + key + "\\", kBrowserFileValue, "");
      if (!FileExists(file)) {
        DeleteRegistrySubTree(RegistryRoot::CurrentUser, kBrowserFilesKey, key);
        restart = true;
        break;
      }
      if (platform::CompareNoCase(key, wanted) == 0) return file;
    }
  }
  return std::string();
}
