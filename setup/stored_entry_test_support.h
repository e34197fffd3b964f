// ZIP archives of stored entries written by hand, with names no zip tool would write, for the setup's tests
// and benchmarks.
#pragma once

#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace setuptest {

inline void Le16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Le32(std::string& out, unsigned long v) {
  Le16(out, static_cast<unsigned>(v & 0xFFFF));
  Le16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// A whole archive of stored files with any names: each local header and its data, then the central
// directory and its end record. A non-zero crcXor changes the CRC-32 recorded for every file, in the
// local headers and the directory alike, so that each file's data reads as damaged.
inline std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& files,
                                 unsigned long crcXor = 0) {
  std::string entries;
  std::string directory;
  for (const auto& [name, data] : files) {
    const unsigned long crc =
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())) ^ crcXor;
    const auto offset = static_cast<unsigned long>(entries.size());
    // The fields the local header and the directory's record share, from the method on.
    std::string shared;
    Le16(shared, 0);  // stored
    Le32(shared, 0);  // time and date
    Le32(shared, crc);
    Le32(shared, data.size());
    Le32(shared, data.size());
    Le16(shared, static_cast<unsigned>(name.size()));
    Le16(shared, 0);  // extra field
    Le32(entries, 0x04034B50);
    Le16(entries, 10);
    Le16(entries, 0);  // flags
    entries += shared + name + data;
    Le32(directory, 0x02014B50);
    Le16(directory, (3 << 8) | 20);  // made on a POSIX system
    Le16(directory, 10);
    Le16(directory, 0);  // flags
    directory += shared;
    Le16(directory, 0);  // comment
    Le16(directory, 0);  // disk
    Le16(directory, 0);  // internal attributes
    Le32(directory, 0100644ul << 16);
    Le32(directory, offset);
    directory += name;
  }
  std::string end;
  Le32(end, 0x06054B50);
  Le32(end, 0);  // disks
  Le16(end, static_cast<unsigned>(files.size()));
  Le16(end, static_cast<unsigned>(files.size()));
  Le32(end, directory.size());
  Le32(end, entries.size());
  Le16(end, 0);  // comment
  return entries + directory + end;
}

// An archive of one small file in each of `count` folders at its top level.
inline std::string ManyFoldersArchive(int count) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < count; ++i) files.emplace_back("folder" + std::to_string(i) + "/file.txt", "x");
  return StoredArchive(files);
}

}  // namespace setuptest
