/*
 * Reads and writes the thumbnail cache as one sequential stream: header, then record, name and
 * picture for each item. Each reading step leaves the stream where the next one starts, so their
 * order is fixed. The record is checked before the name is read, because its length sizes that
 * read. Reading collects items in a local vector and hands them over only when the last one has
 * passed, while writing builds the whole file in memory before touching the target.
 */
#include "picture/browser_cache_io.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "picture/byte_order.h"
#include "picture/native_records.h"
#include "picture/picture.h"
#include "picture/progress.h"
#include "picture/progress_report.h"
#include "platform/atomic_file.h"
#include "platform/file_handle.h"
#include "platform/memory_stream.h"

namespace {

constexpr int kDefaultCellWidth = 80;
constexpr int kDefaultCellHeight = 60;

bool SideInRange(int64_t side) { return side >= 1 && side <= kMaxPictureSide; }

// Reads and checks the header; the count of items, or -1 for a foreign or damaged header. The stream is left
// after the extra bytes.
int64_t ReadHeader(std::FILE* stream, int64_t fileSize) {
  uint8_t header[kBrowserCacheHeaderSize];
  if (std::fread(header, 1, sizeof header, stream) != sizeof header) return -1;
  // The comparison takes in the closing NUL, so a longer text that merely begins with the magic is
  // refused.
  if (std::memcmp(header, kBrowserCacheMagic, std::strlen(kBrowserCacheMagic) + 1) != 0) return -1;
  // Both numbers are read as signed 32-bit values and then widened: 0xFFFFFFFF becomes -1 and
  // fails the check below, and the product of count and item size cannot overflow in 64 bits.
  const int64_t count = static_cast<int32_t>(ReadLe32(header + 32));
  const int64_t extra = static_cast<int32_t>(ReadLe32(header + 36));
  const int64_t left = fileSize - kBrowserCacheHeaderSize;
  if (count < 0 || extra < 0 || extra > left) return -1;
  // Every item takes at least its record and a two-byte name.
  if (count * (kBrowserCacheRecordSize + 2) > left - extra) return -1;
  if (fseeko(stream, static_cast<off_t>(kBrowserCacheHeaderSize + extra), SEEK_SET) != 0) return -1;
  return count;
}

struct ItemRecord {
  int32_t nameLength = 0;
  int thumbWidth = 0;
  int thumbHeight = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  FileStamp stamp;
};

// One item's record, checked: a name that fits the bytes left and the limit, sides within 1..32000 and a
// thumbnail no larger than its cell.
bool ReadItemRecord(std::FILE* stream, int64_t fileSize, ItemRecord* record) {
  uint8_t raw[kBrowserCacheRecordSize];
  if (std::fread(raw, 1, sizeof raw, stream) != sizeof raw) return false;
  record->nameLength = static_cast<int32_t>(ReadLe32(raw));
  record->thumbWidth = ReadLe16(raw + 4);
  record->thumbHeight = ReadLe16(raw + 6);
  record->cellWidth = ReadLe16(raw + 8);
  record->cellHeight = ReadLe16(raw + 10);
  record->stamp.day = raw[12];
  record->stamp.month = raw[13];
  record->stamp.year = ReadLe16(raw + 14);
  record->stamp.hour = raw[16];
  record->stamp.minute = raw[17];
  record->stamp.second = raw[18];
  record->stamp.size = static_cast<int32_t>(ReadLe32(raw + 20));
  // The position just after the record tells how many bytes are left for the name.
  const off_t here = ftello(stream);
  if (here < 0) return false;
  // The length includes the NUL, so 2 is the shortest possible name: one character and its
  // terminator.
  if (record->nameLength < 2 || record->nameLength > kMaxBrowserCacheName ||
      record->nameLength > fileSize - static_cast<int64_t>(here))
    return false;
  if (!SideInRange(record->cellWidth) || !SideInRange(record->cellHeight)) return false;
  return SideInRange(record->thumbWidth) && SideInRange(record->thumbHeight) &&
         record->thumbWidth <= record->cellWidth && record->thumbHeight <= record->cellHeight;
}

// A bare file name: NUL-terminated with no NUL inside, no '/', not "." or "..".
bool ReadItemName(std::FILE* stream, int32_t length, std::string* name) {
  // The buffer holds the longest name ReadItemRecord lets through; a length that has not passed
  // that check must not get here.
  char buffer[kMaxBrowserCacheName];
  if (std::fread(buffer, 1, static_cast<size_t>(length), stream) != static_cast<size_t>(length)) return false;
  // The last byte has to be the NUL and no earlier one may be, or the name would be shorter than
  // its stated length.
  if (buffer[length - 1] != '\0' || std::memchr(buffer, '\0', static_cast<size_t>(length - 1)) != nullptr)
    return false;
  name->assign(buffer, static_cast<size_t>(length - 1));
  // Without a separator and without the two dot names, the name cannot lead out of the folder it
  // is joined to.
  return name->find('/') == std::string::npos && *name != "." && *name != "..";
}

// On Linux a folder can be opened for reading with fopen, so being open is not enough: anything
// but a regular file gives -1, and the callers treat that as no cache.
int64_t FileSizeOf(std::FILE* stream) {
  struct stat status {};
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

// The item must have its thumbnail, since the sizes are taken from it.
void EncodeItemRecord(const BrowserCacheItem& item, uint8_t* raw) {
  // Bytes 19 and 24 to 27 are not set below, so clearing the record first keeps stray memory out
  // of the file.
  std::memset(raw, 0, kBrowserCacheRecordSize);
  WriteLe32(raw, static_cast<uint32_t>(item.name.size() + 1));
  WriteLe16(raw + 4, item.thumbnail->GetWidth());
  WriteLe16(raw + 6, item.thumbnail->GetHeight());
  WriteLe16(raw + 8, static_cast<uint16_t>(item.cellWidth));
  WriteLe16(raw + 10, static_cast<uint16_t>(item.cellHeight));
  raw[12] = item.stamp.day;
  raw[13] = item.stamp.month;
  WriteLe16(raw + 14, item.stamp.year);
  raw[16] = item.stamp.hour;
  raw[17] = item.stamp.minute;
  raw[18] = item.stamp.second;
  WriteLe32(raw + 20, static_cast<uint32_t>(item.stamp.size));
}


}  // namespace

bool ReadFileStamp(const std::string& path, FileStamp* stamp) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  std::tm local {};
  const std::time_t modified = status.st_mtime;
  if (localtime_r(&modified, &local) == nullptr) return false;
  stamp->day = static_cast<uint8_t>(local.tm_mday);
  // tm_mon counts from 0 and tm_year from 1900, so December 2026 arrives as 11 and 126 and is
  // stored as 12 and 2026.
  stamp->month = static_cast<uint8_t>(local.tm_mon + 1);
  stamp->year = static_cast<uint16_t>(local.tm_year + 1900);
  stamp->hour = static_cast<uint8_t>(local.tm_hour);
  stamp->minute = static_cast<uint8_t>(local.tm_min);
  stamp->second = static_cast<uint8_t>(local.tm_sec);
  // The field is 32 bits wide: larger files compare by their low bits.
  stamp->size = static_cast<int32_t>(static_cast<uint32_t>(status.st_size));
  return true;
}

int ReadBrowserCache(const std::string& path, const ProgressOps* progress, std::vector<BrowserCacheItem>* items) {
  // The caller's list is emptied first, so after a cancelled or failed read it holds nothing
  // rather than an earlier result.
  items->clear();
  const platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return -1;
  const int64_t fileSize = FileSizeOf(file.get());
  const int64_t count = fileSize < 0 ? -1 : ReadHeader(file.get(), fileSize);
  if (count < 0) return -1;
  std::vector<BrowserCacheItem> read;
  ReportRange(progress, 0, static_cast<int>(count));
  for (int64_t i = 0; i < count; ++i) {
    // The step is asked before each item; an answer of 0 drops the items read so far.
    if (ReportStep(progress, static_cast<int>(i)) == 0) return 0;
    ItemRecord record;
    BrowserCacheItem item;
    if (!ReadItemRecord(file.get(), fileSize, &record) || !ReadItemName(file.get(), record.nameLength, &item.name))
      return -1;
    item.cellWidth = record.cellWidth;
    item.cellHeight = record.cellHeight;
    item.stamp = record.stamp;
    item.thumbnail = std::make_unique<CPicture>();
    // The thumbnail's own progress is silenced, so the caller sees one step per item. The picture
    // must have the size its record declared, because the earlier check against the cell used the
    // declared one.
    if (ReadPictureRecord(item.thumbnail.get(), file.get(), &SilentProgressOps) != 1 ||
        item.thumbnail->GetWidth() != record.thumbWidth || item.thumbnail->GetHeight() != record.thumbHeight)
      return -1;
    read.push_back(std::move(item));
  }
  *items = std::move(read);
  return 1;
}

// The defaults are stored before anything can fail, and the outputs are overwritten only after the
// first record has passed its checks. The name and thumbnail are not read, so damage there does
// not matter here.
bool ReadBrowserCacheCellSize(const std::string& path, int* width, int* height) {
  *width = kDefaultCellWidth;
  *height = kDefaultCellHeight;
  const platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return false;
  const int64_t fileSize = FileSizeOf(file.get());
  // Below 1 covers both a refused header (-1) and a cache without items (0).
  if (fileSize < 0 || ReadHeader(file.get(), fileSize) < 1) return false;
  ItemRecord record;
  if (!ReadItemRecord(file.get(), fileSize, &record)) return false;
  *width = record.cellWidth;
  *height = record.cellHeight;
  return true;
}

int WriteBrowserCache(const std::string& path, const std::vector<BrowserCacheItem>& items,
                      const ProgressOps* progress) {
  platform::MemoryStream stream;
  if (stream.Get() == nullptr) return 0;
  uint8_t header[kBrowserCacheHeaderSize] = {};
  std::memcpy(header, kBrowserCacheMagic, std::strlen(kBrowserCacheMagic) + 1);
  WriteLe16(header + 26, 1);
  WriteLe16(header + 28, 1);
  WriteLe32(header + 32, static_cast<uint32_t>(items.size()));
  bool ok = std::fwrite(header, 1, sizeof header, stream.Get()) == sizeof header;
  ReportRange(progress, 0, static_cast<int>(items.size()));
  // The first failed write ends the loop, and the target has not been touched by then.
  for (size_t i = 0; ok && i < items.size(); ++i) {
    // The answer is ignored: unlike reading, writing cannot be cancelled.
    ReportStep(progress, static_cast<int>(i));
    const BrowserCacheItem& item = items[i];
    uint8_t raw[kBrowserCacheRecordSize];
    EncodeItemRecord(item, raw);
    // The three parts go out in the order the reader takes them, the name with its NUL, matching
    // the length in the record.
    ok = std::fwrite(raw, 1, sizeof raw, stream.Get()) == sizeof raw &&
         std::fwrite(item.name.c_str(), 1, item.name.size() + 1, stream.Get()) == item.name.size() + 1 &&
         WritePictureRecord(item.thumbnail.get(), stream.Get(), &SilentProgressOps) == 1;
  }
  std::string_view bytes;
  // Finish is called even after a failed write; the bytes are used only if it and every write
  // succeeded.
  if (!stream.Finish(&bytes) || !ok) return 0;
  return platform::ReplaceFileContents(path, bytes) ? 1 : 0;
}
