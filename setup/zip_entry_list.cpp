#include "setup/zip_entry_list.h"

#include <algorithm>

#include "setup/archive_bytes.h"
#include "setup/setup_paths.h"
#include "setup/setup_text.h"

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
// The first bytes of an archive written to be split into pieces ("PK00" when it fitted in one).
constexpr std::uint32_t kSplitSignature = 0x08074B50;
constexpr std::uint32_t kSplitInOneSignature = 0x30304B50;
// The ZIP64 end locator, just before the end record, which points at the ZIP64 end record, and the value a
// field holds when ZIP64 records carry it instead.
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint32_t kInZip64 = 0xFFFFFFFF;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentLength = 0xFFFF;
constexpr std::uint32_t kDescriptorFlag = 0x0008;
constexpr int kUnixHost = 3;

const char* const kSplitArchive = "the archive is a split archive (written to span several files), which the setup does not read";
const char* const kZip64Archive = "the archive is a ZIP64 archive, which the setup does not read";

// A record of the central directory: the entry as the directory describes it, and where its local
// header should begin.
struct CentralRecord {
  ZipEntry entry;
  std::uint64_t localOffset = 0;
};

struct CentralDirectory {
  std::uint64_t offset = 0;  // where the entries must end
  std::vector<CentralRecord> records;
};

template <typename T>
std::optional<T> Refuse(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
  return std::nullopt;
}

// A name as the setup's messages show it: '\' between folders, cut when long.
std::string Shown(const std::string& name) { return ShownName(ReplaceChar(name, '/', '\\')); }

// The offset in the tail of the end record whose comment reaches exactly to the end of the file, searched
// from the end so that a signature inside the comment or the entries' data is not taken for it.
std::optional<std::size_t> FindEndRecord(const std::vector<unsigned char>& tail) {
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;)
    if (Word32(&tail[at]) == kEndSignature && at + kEndRecordSize + Word16(&tail[at + 20]) == tail.size()) return at;
  return std::nullopt;
}

// Whether a ZIP64 locator stands just before the end record at that offset and points at a ZIP64 end
// record: a ZIP64 archive may keep true values in its ordinary end record (a file added from a stream).
bool IsZip64(int fd, std::uint64_t endOffset) {
  unsigned char locator[kZip64LocatorSize] = {};
  if (endOffset < kZip64LocatorSize ||
      ReadAt(fd, locator, sizeof locator, endOffset - kZip64LocatorSize) != sizeof locator ||
      Word32(locator) != kZip64LocatorSignature)
    return false;
  const std::uint64_t zip64End = Word32(locator + 8) | (static_cast<std::uint64_t>(Word32(locator + 12)) << 32);
  unsigned char signature[4] = {};
  return zip64End < endOffset && ReadAt(fd, signature, sizeof signature, zip64End) == sizeof signature &&
         Word32(signature) == kZip64EndSignature;
}

std::optional<CentralDirectory> ReadCentralDirectory(int fd, std::uint64_t fileSize, std::string* reason) {
  const char* const noEnd = "not an install archive, or a cut or damaged one: no end record closes it";
  unsigned char start[4] = {};
  ReadAt(fd, start, sizeof start, 0);
  if (Word32(start) == kSplitSignature || Word32(start) == kSplitInOneSignature)
    return Refuse<CentralDirectory>(reason, kSplitArchive);
  const auto tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndRecordSize + kMaxCommentLength));
  if (tailSize < kEndRecordSize) return Refuse<CentralDirectory>(reason, noEnd);
  std::vector<unsigned char> tail(tailSize);
  const std::uint64_t tailOffset = fileSize - tailSize;
  if (ReadAt(fd, tail.data(), tail.size(), tailOffset) != tail.size())
    return Refuse<CentralDirectory>(reason, "the archive cannot be read");
  const auto found = FindEndRecord(tail);
  if (!found) return Refuse<CentralDirectory>(reason, noEnd);
  const unsigned char* end = &tail[*found];
  const std::uint32_t count = Word16(end + 10);
  const std::uint64_t size = Word32(end + 12);
  const std::uint64_t offset = Word32(end + 16);
  if (Word16(end + 4) != 0 || Word16(end + 6) != 0 || Word16(end + 8) != count)
    return Refuse<CentralDirectory>(reason, kSplitArchive);
  if (IsZip64(fd, tailOffset + *found) || count == 0xFFFF || size == kInZip64 || offset == kInZip64)
    return Refuse<CentralDirectory>(reason, kZip64Archive);
  if (offset + size != tailOffset + *found)
    return Refuse<CentralDirectory>(
        reason, "the archive is cut or damaged: its central directory does not end where its end record begins");

  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (ReadAt(fd, bytes.data(), bytes.size(), offset) != bytes.size())
    return Refuse<CentralDirectory>(reason, "the archive cannot be read");
  CentralDirectory directory;
  directory.offset = offset;
  directory.records.reserve(count);
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned char* record = &bytes[at];
    const auto damaged = [&] {
      return Refuse<CentralDirectory>(reason, "the central directory is damaged at its record " +
                                                  std::to_string(directory.records.size() + 1));
    };
    if (at + kCentralRecordSize > bytes.size() || Word32(record) != kCentralSignature) return damaged();
    const std::size_t nameLength = Word16(record + 28);
    const std::size_t recordSize = kCentralRecordSize + nameLength + Word16(record + 30) + Word16(record + 32);
    if (at + recordSize > bytes.size()) return damaged();
    CentralRecord& out = directory.records.emplace_back();
    out.entry.name.assign(reinterpret_cast<const char*>(record + kCentralRecordSize), nameLength);
    out.entry.data.method = static_cast<std::uint16_t>(Word16(record + 10));
    out.entry.data.crc32 = Word32(record + 16);
    out.entry.data.compressedSize = Word32(record + 20);
    out.entry.data.uncompressedSize = Word32(record + 24);
    const bool unixMode = static_cast<int>(Word16(record + 4) >> 8) == kUnixHost;
    out.entry.executable = unixMode && ((Word32(record + 38) >> 16) & 0100) != 0;
    out.localOffset = Word32(record + 42);
    if (out.entry.data.compressedSize == kInZip64 || out.entry.data.uncompressedSize == kInZip64 ||
        out.localOffset == kInZip64)
      return Refuse<CentralDirectory>(reason, kZip64Archive);
    at += recordSize;
  }
  if (directory.records.size() != count)
    return Refuse<CentralDirectory>(reason, "the central directory holds " + std::to_string(directory.records.size()) +
                                                " records where its end record counts " + std::to_string(count));
  std::stable_sort(directory.records.begin(), directory.records.end(),
                   [](const CentralRecord& a, const CentralRecord& b) { return a.localOffset < b.localOffset; });
  return directory;
}

// What differs between a local header and the directory's record of the same entry, empty when nothing does.
std::string Disagreement(const ZipEntry& local, const ZipEntry& central) {
  if (local.name != central.name) return "name";
  if (local.data.method != central.data.method) return "compression method";
  if (local.data.crc32 != central.data.crc32) return "CRC-32";
  if (local.data.compressedSize != central.data.compressedSize ||
      local.data.uncompressedSize != central.data.uncompressedSize)
    return "sizes";
  return {};
}

}  // namespace

std::optional<std::vector<ZipEntry>> ReadZipEntries(int archiveFd, std::uint64_t fileSize, std::string* reason) {
  using Entries = std::vector<ZipEntry>;
  const auto directory = ReadCentralDirectory(archiveFd, fileSize, reason);
  if (!directory) return std::nullopt;
  const auto refuse = [reason](const std::string& name, const std::string& text) {
    return Refuse<Entries>(reason, Shown(name) + ": " + text);
  };
  Entries entries;
  entries.reserve(directory->records.size());
  // The local headers follow each other from the start of the file to the directory; the directory's records,
  // in the order of their offsets, are met one by one on the way.
  std::uint64_t offset = 0;
  auto record = directory->records.begin();
  const auto recordsEnd = directory->records.end();
  while (offset < directory->offset || record != recordsEnd) {
    const std::string at = " at offset " + std::to_string(offset);
    if (record != recordsEnd && (record->localOffset < offset || offset >= directory->offset))
      return refuse(record->entry.name, "the central directory places its local header at offset " +
                                            std::to_string(record->localOffset) + ", where none begins");
    unsigned char header[kLocalHeaderSize] = {};
    ReadAt(archiveFd, header, sizeof header, offset);  // what the file lacks stays zero
    const bool signature = Word32(header) == kLocalSignature;
    ZipEntry local;
    local.name.resize(Word16(header + 26));
    local.name.resize(ReadAt(archiveFd, local.name.data(), local.name.size(), offset + kLocalHeaderSize));
    if (record == recordsEnd || record->localOffset > offset) {
      if (!signature) return Refuse<Entries>(reason, "the entries are damaged" + at + ": no local header begins there");
      return refuse(local.name, "its local header" + at + " is not in the central directory");
    }
    const ZipEntry& central = record->entry;
    if (!signature) return refuse(central.name, "its local header" + at + " is damaged");
    if ((Word16(header + 6) & kDescriptorFlag) != 0)
      return refuse(central.name, "its sizes follow its data in a descriptor, which the setup does not read");
    local.data.method = static_cast<std::uint16_t>(Word16(header + 8));
    local.data.crc32 = Word32(header + 14);
    local.data.compressedSize = Word32(header + 18);
    local.data.uncompressedSize = Word32(header + 22);
    if (local.data.compressedSize == kInZip64 || local.data.uncompressedSize == kInZip64)
      return Refuse<Entries>(reason, kZip64Archive);
    if (const std::string what = Disagreement(local, central); !what.empty())
      return refuse(central.name, "its local header and the central directory disagree on its " + what);
    local.data.offset = offset + kLocalHeaderSize + Word16(header + 26) + Word16(header + 28);
    const std::uint64_t next = local.data.offset + local.data.compressedSize;
    if (next > directory->offset) return refuse(central.name, "its data runs past the end of the entries into the central directory");
    local.executable = central.executable;
    entries.push_back(std::move(local));
    offset = next;
    ++record;
  }
  return entries;
}
