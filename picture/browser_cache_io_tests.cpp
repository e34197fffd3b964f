/*
 * Tests the cache by writing a small valid file and then damaging copies of it. TwoItemCache
 * yields the bytes of a good cache, Put16 and Put32 overwrite fields at known offsets, and
 * ReadBytes stores the result and reads it back. A good file has to come back unchanged, and a
 * damaged one has to give -1 and no items at all, even if its first item is intact. The remaining
 * tests cover cancelling a read and a write that fails.
 */
#include "picture/browser_cache_io.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

using testsupport::FillPattern;
using testsupport::ReadFileBytes;
using testsupport::SamePixels;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

namespace {

// The stamp is the same for every item, so a test can build an expected item with a second call
// and compare. The default cell of 80 x 60 is larger than the thumbnails used here, as the reader
// demands.
BrowserCacheItem MakeItem(const std::string& name, int width, int height, int cellWidth = 80, int cellHeight = 60) {
  BrowserCacheItem item;
  item.name = name;
  item.cellWidth = cellWidth;
  item.cellHeight = cellHeight;
  item.stamp = FileStamp{16, 12, 2026, 12, 30, 59, 123456};
  item.thumbnail = std::make_unique<CPicture>();
  FillPattern(*item.thumbnail, width, height, false);
  return item;
}

// A cache of two items, as bytes.
std::string TwoItemCache(const TempFolder& folder) {
  std::vector<BrowserCacheItem> items;
  items.push_back(MakeItem("a.jpg", 6, 4));
  items.push_back(MakeItem("b.png", 4, 5));
  const std::string path = folder.File("source.ovb");
  EXPECT_EQ(WriteBrowserCache(path, items, nullptr), 1);
  return ReadFileBytes(path);
}

// Offsets inside the two-item cache: the first item's record starts after the header.
constexpr size_t kFirstRecord = kBrowserCacheHeaderSize;
// 40 + 28 = 68: the first name follows directly after the first record.
constexpr size_t kFirstName = kFirstRecord + kBrowserCacheRecordSize;

// Overwrites four bytes in place, so the file keeps its length and the fields after them stay
// where they were.
void Put32(std::string* bytes, size_t at, uint32_t value) { WriteLe32(reinterpret_cast<uint8_t*>(bytes->data() + at), value); }
void Put16(std::string* bytes, size_t at, uint16_t value) { WriteLe16(reinterpret_cast<uint8_t*>(bytes->data() + at), value); }

int ReadBytes(const TempFolder& folder, const std::string& bytes, std::vector<BrowserCacheItem>* items) {
  const std::string path = folder.File("crafted.ovb");
  WriteFileBytes(path, bytes);
  return ReadBrowserCache(path, nullptr, items);
}

// Files the process holds open.
size_t OpenFileCount() {
  // Listing the folder needs a descriptor of its own, which is counted too. It is there in each
  // call, so two counts can still be compared.
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

int g_steps = 0;
// Lets the first step go on and answers stop from the second one onwards. The counter is global
// because ProgressOps takes plain functions, so a test has to reset it first.
int StopAtSecond(int) { return ++g_steps < 2 ? 1 : 0; }

}  // namespace

TEST(BrowserCache, RoundTripKeepsRecordsAndThumbnails) {
  TempFolder folder;
  const std::string bytes = TwoItemCache(folder);
  // The length is given explicitly so that the NUL after the magic is compared as well.
  EXPECT_EQ(bytes.compare(0, std::strlen(kBrowserCacheMagic) + 1, kBrowserCacheMagic, std::strlen(kBrowserCacheMagic) + 1), 0);
  EXPECT_EQ(ReadLe16(reinterpret_cast<const uint8_t*>(bytes.data() + 26)), 1);
  EXPECT_EQ(ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data() + 32)), 2u);
  // The first record: name length with its NUL, thumbnail 6 x 4 in an 80 x 60 cell, then the stamp.
  const auto* record = reinterpret_cast<const uint8_t*>(bytes.data() + kFirstRecord);
  // "a.jpg" has five characters; the stored length of 6 counts its NUL.
  EXPECT_EQ(ReadLe32(record), 6u);
  EXPECT_EQ(ReadLe16(record + 4), 6);
  EXPECT_EQ(ReadLe16(record + 6), 4);
  EXPECT_EQ(ReadLe16(record + 8), 80);
  EXPECT_EQ(ReadLe16(record + 10), 60);
  EXPECT_EQ(record[12], 16);
  EXPECT_EQ(record[13], 12);
  EXPECT_EQ(ReadLe16(record + 14), 2026);
  EXPECT_EQ(ReadLe32(record + 20), 123456u);
  // The explicit length of 6 keeps the literal's NUL in the expected string.
  EXPECT_EQ(bytes.substr(kFirstName, 6), std::string("a.jpg", 6));

  std::vector<BrowserCacheItem> items;
  ASSERT_EQ(ReadBrowserCache(folder.File("source.ovb"), nullptr, &items), 1);
  ASSERT_EQ(items.size(), 2u);
  // The second item is the telling one: it reads correctly only if the first item's record, name
  // and thumbnail took exactly the bytes they were written with.
  const BrowserCacheItem expected = MakeItem("b.png", 4, 5);
  EXPECT_EQ(items[1].name, "b.png");
  EXPECT_EQ(items[1].stamp, expected.stamp);
  EXPECT_EQ(items[1].cellWidth, 80);
  EXPECT_TRUE(SamePixels(*items[1].thumbnail, *expected.thumbnail));

  int width = 0, height = 0;
  EXPECT_TRUE(ReadBrowserCacheCellSize(folder.File("source.ovb"), &width, &height));
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 60);
}

TEST(BrowserCache, MissingOrForeignFilesGiveNoItemsAndDefaultCell) {
  TempFolder folder;
  std::vector<BrowserCacheItem> items;
  EXPECT_EQ(ReadBrowserCache(folder.File("none.ovb"), nullptr, &items), -1);
  std::string bytes = TwoItemCache(folder);
  // Byte 5 lies inside the magic, so the file turns foreign while everything after it stays valid.
  bytes[5] = 'x';
  EXPECT_EQ(ReadBytes(folder, bytes, &items), -1);
  EXPECT_TRUE(items.empty());
  int width = 0, height = 0;
  // ReadBytes left the damaged cache in "crafted.ovb"; both outputs start at 0, so 80 and 60 can
  // only come from the call.
  EXPECT_FALSE(ReadBrowserCacheCellSize(folder.File("crafted.ovb"), &width, &height));
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 60);
  // A folder named like the cache is no cache.
  std::filesystem::create_directory(folder.Path() / "dir.ovb");
  EXPECT_EQ(ReadBrowserCache(folder.File("dir.ovb"), nullptr, &items), -1);
}

// Each proper prefix is tried, from the empty file to one byte short, so the cut falls at least
// once inside every part of the format. Prefixes that hold the whole first item show that it is
// not handed out alone.
TEST(BrowserCache, EveryTruncationIsRefusedWholeAndTheFileClosed) {
  TempFolder folder;
  const std::string bytes = TwoItemCache(folder);
  // Counted before the loop: a read that kept its file open on failure would raise the number with
  // each length.
  const size_t open = OpenFileCount();
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::vector<BrowserCacheItem> items;
    EXPECT_EQ(ReadBytes(folder, bytes.substr(0, length), &items), -1) << length;
    EXPECT_TRUE(items.empty());
  }
  EXPECT_EQ(OpenFileCount(), open);
}

TEST(BrowserCache, CraftedFieldsDropTheWholeCache) {
  TempFolder folder;
  const std::string good = TwoItemCache(folder);
  // The search includes the name's NUL, and stepping back 28 bytes from the name gives the start
  // of its record.
  const size_t secondRecord = [&] {
    // Past the first name and the first thumbnail's record: found by the second name's position.
    return good.find(std::string("b.png", 6)) - kBrowserCacheRecordSize;
  }();
  struct Case {
    const char* what;
    std::function<void(std::string*)> change;
  };
  // Each case breaks a single rule where it can. For the cell of 40000 the thumbnail width is
  // raised too, so that it is not refused merely for being wider than its cell. A declared width
  // of 5 passes the record's own checks and fails only once the picture turns out to be 6 wide.
  const Case cases[] = {
      {"negative count", [](std::string* b) { Put32(b, 32, 0xFFFFFFFFu); }},
      {"count beyond the bytes", [](std::string* b) { Put32(b, 32, 0x7FFFFFFFu); }},
      {"extra bytes beyond the file", [](std::string* b) { Put32(b, 36, 0x7FFFFFFFu); }},
      {"negative extra bytes", [](std::string* b) { Put32(b, 36, 0x80000000u); }},
      {"name length 0", [](std::string* b) { Put32(b, kFirstRecord, 0); }},
      {"name length 1", [](std::string* b) { Put32(b, kFirstRecord, 1); }},
      {"name length negative", [](std::string* b) { Put32(b, kFirstRecord, 0xFFFFFFF0u); }},
      {"name length over the limit", [](std::string* b) { Put32(b, kFirstRecord, kMaxBrowserCacheName + 1); }},
      {"name length past the end", [](std::string* b) { Put32(b, kFirstRecord, 0x7FFFFFFFu); }},
      {"name without its NUL", [](std::string* b) { (*b)[kFirstName + 5] = 'x'; }},
      {"NUL inside the name", [](std::string* b) { (*b)[kFirstName + 1] = '\0'; }},
      {"path separator in the name", [](std::string* b) { (*b)[kFirstName + 1] = '/'; }},
      {"parent folder as name", [](std::string* b) { b->replace(kFirstName, 3, std::string("..\0", 3)); Put32(b, kFirstRecord, 3); }},
      {"thumbnail wider than its cell", [](std::string* b) { Put16(b, kFirstRecord + 4, 81); }},
      {"thumbnail higher than its cell", [](std::string* b) { Put16(b, kFirstRecord + 6, 61); }},
      {"thumbnail width 0", [](std::string* b) { Put16(b, kFirstRecord + 4, 0); }},
      {"cell width 0", [](std::string* b) { Put16(b, kFirstRecord + 8, 0); }},
      {"cell beyond 32000", [](std::string* b) { Put16(b, kFirstRecord + 8, 40000); Put16(b, kFirstRecord + 4, 40000); }},
      {"declared size differs from the picture", [](std::string* b) { Put16(b, kFirstRecord + 4, 5); }},
      {"second item damaged", [secondRecord](std::string* b) { Put32(b, secondRecord, 0); }},
      {"thumbnail record damaged", [](std::string* b) { (*b)[kFirstName + 6] = 'q'; }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so the damage does not add up.
    std::string bytes = good;
    c.change(&bytes);
    std::vector<BrowserCacheItem> items;
    EXPECT_EQ(ReadBytes(folder, bytes, &items), -1) << c.what;
    EXPECT_TRUE(items.empty()) << c.what;
  }
}

TEST(BrowserCache, ExtraBytesAfterTheHeaderAreSkipped) {
  TempFolder folder;
  std::string bytes = TwoItemCache(folder);
  // The count in the header and the inserted bytes belong together: with 5 extra bytes the first
  // record moves from offset 40 to 45, and the reader has to skip exactly that far.
  Put32(&bytes, 36, 5);
  bytes.insert(kBrowserCacheHeaderSize, "12345");
  std::vector<BrowserCacheItem> items;
  EXPECT_EQ(ReadBytes(folder, bytes, &items), 1);
  EXPECT_EQ(items.size(), 2u);
}

TEST(BrowserCache, AStepAnsweringStopCancelsTheRead) {
  TempFolder folder;
  const std::string path = folder.File("c.ovb");
  WriteFileBytes(path, TwoItemCache(folder));
  // Range and text are left null, so the read also has to cope with a ProgressOps that offers only
  // the step.
  const ProgressOps stopping = {nullptr, StopAtSecond, nullptr};
  g_steps = 0;
  std::vector<BrowserCacheItem> items;
  // The stop comes before the second item, when the first is already read; that one must not reach
  // the caller either.
  EXPECT_EQ(ReadBrowserCache(path, &stopping, &items), 0);
  EXPECT_TRUE(items.empty());
}

TEST(BrowserCache, AFailedWriteKeepsThePreviousFile) {
  TempFolder folder;
  std::vector<BrowserCacheItem> items;
  items.push_back(MakeItem("a.jpg", 10, 10));
  EXPECT_EQ(WriteBrowserCache(folder.File("missing/orvexky.ovb"), items, nullptr), 0);
  const std::string path = folder.File("c.ovb");
  WriteFileBytes(path, "old");
  // Without write permission on the folder no temporary file can be created in it, so the
  // replacement fails while "c.ovb" itself stays readable.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const int written = WriteBrowserCache(path, items, nullptr);
  // The permissions are restored before anything is checked, so that the folder can be removed
  // whatever the outcome.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
  // Root is not held back by permission bits, so the write may succeed there and the result says
  // nothing.
  if (geteuid() != 0) {
    EXPECT_EQ(written, 0);
    EXPECT_EQ(ReadFileBytes(path), "old");
  }
}
