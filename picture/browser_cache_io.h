// The catalog's thumbnail cache file ("orvexky.ovb"): a 40-byte header, then per file a 28-byte record
// (name length, thumbnail and cell sizes, the file's modification time and size), its name and its
// thumbnail as a picture record. Little-endian, field by field.
//
// The file comes from outside: the reader bounds every field (name length and characters, counts within
// the bytes left, thumbnails within their cell, cell sides within 1..32000, the thumbnail record of its
// declared size) and drops the whole cache at the first inconsistency.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/progress_ops.h"

class CPicture;

inline constexpr const char* kBrowserCacheMagic = "BrowserFile\xA7OrvexKy";
inline constexpr const char* kBrowserCacheFileName = "orvexky.ovb";
inline constexpr int kBrowserCacheHeaderSize = 40;
inline constexpr int kBrowserCacheRecordSize = 28;
// The longest stored name, its NUL included.
inline constexpr int kMaxBrowserCacheName = 256;

// A file's last modification (local time) and size, as the cache compares them.
struct FileStamp {
  uint8_t day = 0;
  uint8_t month = 0;
  uint16_t year = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  int32_t size = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file; false when it cannot be read.
bool ReadFileStamp(const std::string& path, FileStamp* stamp);

struct BrowserCacheItem {
  std::string name;  // without folder
  int cellWidth = 0;
  int cellHeight = 0;
  FileStamp stamp;
  std::unique_ptr<CPicture> thumbnail;
};

// 1 read (no items for an empty cache), 0 cancelled by the progress step, -1 missing, foreign or damaged
// (no items).
int ReadBrowserCache(const std::string& path, const ProgressOps* progress, std::vector<BrowserCacheItem>* items);
// The cell size of the first item; false (and 80 x 60) when the file is missing, foreign, empty or damaged
// in that item's record.
bool ReadBrowserCacheCellSize(const std::string& path, int* width, int* height);
// Writes every item through a temporary file that replaces the target once complete. 1 written, 0 failed
// (the previous file stays).
int WriteBrowserCache(const std::string& path, const std::vector<BrowserCacheItem>& items,
                      const ProgressOps* progress);
