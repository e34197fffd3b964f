/*
 * Maps local header offsets to the owner's run bit, working backwards through the archive. The end
 * record, searched for in the file's tail, gives the size and offset of the central directory,
 * which is then read whole and walked record by record. A failed read or bound before that walk
 * gives an empty map, the same answer as an archive without POSIX modes.
 */
#include "setup/zip_modes.h"

#include <algorithm>
#include <vector>

#include "setup/archive_bytes.h"

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralRecordSize = 46;
constexpr int kUnixHost = 3;

bool ReadExactly(int fd, std::vector<unsigned char>& buffer, std::uint64_t offset) {
  return ReadAt(fd, buffer.data(), buffer.size(), offset) == buffer.size();
}

}  // namespace

std::map<std::uint64_t, bool> ReadExecutableEntries(int archiveFd, std::uint64_t fileSize) {
  std::map<std::uint64_t, bool> executable;
  // The end record sits in the last 22 bytes plus a comment of at most 65535 bytes.
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kEndRecordSize + 0xFFFF);
  if (tailSize < kEndRecordSize) return executable;
  std::vector<unsigned char> tail(tailSize);
  if (!ReadExactly(archiveFd, tail, fileSize - tailSize)) return executable;
  // Starts one past the last place a whole record fits, as the loop steps down before it looks: a
  // 100-byte tail starts at 79 and tests 78 first. Running out wraps the index to its largest
  // value.
  std::size_t end = tail.size() - kEndRecordSize + 1;
  while (end-- > 0 && Word32(&tail[end]) != kEndSignature) {}
  if (end == static_cast<std::size_t>(-1)) return executable;
  const std::uint64_t directorySize = Word32(&tail[end + 12]);
  const std::uint64_t directoryOffset = Word32(&tail[end + 16]);
  if (directoryOffset + directorySize > fileSize) return executable;
  std::vector<unsigned char> directory(directorySize);
  if (!ReadExactly(archiveFd, directory, directoryOffset)) return executable;
  for (std::size_t at = 0; at + kCentralRecordSize <= directory.size();) {
    const unsigned char* record = &directory[at];
    // A damaged record ends the walk, but the entries before it are kept.
    if (Word32(record) != kCentralSignature) break;
    const int host = static_cast<int>(Word16(record + 4) >> 8);
    const std::uint32_t external = Word32(record + 38);
    const std::uint64_t headerOffset = Word32(record + 42);
    // The upper 16 bits hold the mode: 0755 gives true, 0644 false.
    if (host == kUnixHost) executable[headerOffset] = ((external >> 16) & 0100) != 0;
    at += kCentralRecordSize + Word16(record + 28) + Word16(record + 30) + Word16(record + 32);
  }
  return executable;
}
