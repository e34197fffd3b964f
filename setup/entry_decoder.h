// Decoding one archive entry's data (stored or raw deflate) from the archive into an output file, with
// the size and CRC-32 the entry's header announces checked.
#pragma once

#include <cstdint>
#include <string>

struct EntryData {
  std::uint64_t offset = 0;  // of the data in the archive file
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint32_t crc32 = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
};

// Reads the entry from the archive descriptor and writes its content to the output descriptor (a negative
// one only checks the content). False with the reason when the method is unknown, the data is damaged or
// truncated, the content's size or CRC-32 differs from the header's, or a read or write fails.
bool DecodeEntryData(int archiveFd, const EntryData& entry, int outputFd, std::string* reason);
