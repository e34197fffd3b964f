// The entry list of a ZIP archive, read whole and checked: the end record that closes the file, the central
// directory it points at, and every local header against the directory's record of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setup/entry_decoder.h"

struct ZipEntry {
  std::string name;  // as recorded, '/' between folders
  EntryData data;
  bool executable = false;  // the recorded POSIX mode lets its owner run it; false when there is no POSIX mode
};

// The entries in file order. Nothing, with the reason, when no end record closes the file (a comment of at
// most 65535 bytes may follow it), the archive is a split one (written to span several files, also when it
// fitted in one) or a ZIP64 one (also when its end record holds true values), the directory
// does not lie whole between the entries and the end record or does not hold the records the end record
// counts, or the entries and the directory disagree: a local header that the directory does not list or
// that is damaged, a record of the directory where no local header begins, a name, method, CRC-32 or size
// that differs between the two, sizes kept in a descriptor after the data, or data running past the start
// of the directory.
std::optional<std::vector<ZipEntry>> ReadZipEntries(int archiveFd, std::uint64_t fileSize, std::string* reason);
