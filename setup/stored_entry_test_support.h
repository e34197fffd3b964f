// ZIP entry records written by hand, with names no zip tool would write, for the setup's tests and
// benchmarks.
#pragma once

#include <zlib.h>

#include <string>

namespace setuptest {

inline void Le16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Le32(std::string& out, unsigned long v) {
  Le16(out, static_cast<unsigned>(v & 0xFFFF));
  Le16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// One stored entry record with any name (names no zip tool would write).
inline std::string StoredEntry(const std::string& name, const std::string& data) {
  std::string out;
  Le32(out, 0x04034B50);
  Le16(out, 10);
  Le16(out, 0);
  Le16(out, 0);  // stored
  Le32(out, 0);  // time and date
  Le32(out, crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  Le32(out, data.size());
  Le32(out, data.size());
  Le16(out, static_cast<unsigned>(name.size()));
  Le16(out, 0);
  return out + name + data;
}

// An archive of one small file in each of `count` folders at its top level.
inline std::string ManyFoldersArchive(int count) {
  std::string archive;
  for (int i = 0; i < count; ++i) archive += StoredEntry("folder" + std::to_string(i) + "/file.txt", "x");
  return archive;
}

}  // namespace setuptest
