// CBxBrowsePicture: the catalog's thumbnail browser. A worker thread examines every file of a folder,
// loads it through a loader callback, scales it into a cell of the thumbnail size and hands each cell to a
// notification callback. The thumbnails are kept in the folder's cache file "orvexky.ovb" with each file's
// modification time and size, so an unchanged file is not loaded again; a folder that cannot be written
// keeps its cache in the per-user cache folder, mapped to it in the settings.
//
// One worker runs at a time. Every start first stops the running worker and waits until it has ended, so
// whoever owns the callbacks may go away once StopBrowse returns. The notifications run on the worker
// thread: an owner with windows passes them on to its own thread as queued events.
#pragma once

#include <functional>
#include <string>

#include "include/progress_ops.h"
#include "picture/picture_memory.h"

class CPicture;

enum BrowseNotification { kBrowseStart = 0, kBrowseThumbnail = 1, kBrowseEnd = 2 };

// (owner, code, file path, cell picture valid only during the call, cell width, cell height, and with the end
// the picture refused for want of memory that kept thumbnails from being made, or null).
using BrowseNotifyFn = std::function<void(void* owner, int code, const std::string& path, const CPicture* cell,
                                          int width, int height, const RefusedPicture* refused)>;
// A new picture of the file, or null; loaders stop when the progress step answers 0.
using BrowseLoaderFn = std::function<CPicture*(const std::string& path, const ProgressOps* progress)>;

inline constexpr const char* kBrowserFilesKey = "Software\\Brelix\\Common\\Browser Files\\";
inline constexpr const char* kBrowserFileValue = "BrowserFile";

// Stops the running worker and waits for it, then starts one on the folder unless it is empty. A cell width
// of -1 takes the cell size of the folder's cache file. `progress` stays in use until the worker ends.
void StartBrowse(const std::string& folder, void* owner, BrowseNotifyFn notify, const ProgressOps* progress,
                 BrowseLoaderFn loader, int cellWidth, int cellHeight, bool rebuild);
// Stops the running worker and waits until it has ended.
void StopBrowse();
// Asks the running worker to stop without waiting for it: it leaves its loaders and scalers at their next
// step, keeps the thumbnails made so far and notifies its end as always.
void CancelBrowse();
// Whether a worker is still running.
bool IsBrowsing();

// 80 x 60, or the cell size of the first item of the folder's cache file; 1 when read from the file.
int ReadCacheCellSize(const std::string& folder, int* width, int* height);

// How a picture of w x h becomes a thumbnail in a cell: scale s = min(cell w / w, cell h / h) in single
// precision, target (w·s − 2) x (h·s − 2) truncated and at least 1 x 1. A larger picture is resampled to the
// target, first reduced to twice the target when it is more than twice as large; a smaller one keeps its
// size.
struct ThumbnailPlan {
  int width = 0;
  int height = 0;
  bool resample = false;
  bool reduceFirst = false;
};
ThumbnailPlan PlanThumbnail(int width, int height, int cellWidth, int cellHeight);

// Where a folder's cache lives: the file in the folder, and the per-user fallback named by a hash of the
// folder's path.
std::string FolderCachePath(const std::string& folder);
std::string FallbackCachePath(const std::string& folder);
// The fallback cache the settings map the folder to, or empty; mappings whose file has gone are removed.
std::string FindMappedCache(const std::string& folder);
