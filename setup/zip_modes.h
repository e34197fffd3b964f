// Permission bits of archive entries, as a ZIP tool on a POSIX system records them in the central
// directory (the local headers carry none).
#pragma once

#include <cstdint>
#include <map>

// Executable entries by the offset of their local header: true when the recorded mode lets its owner run
// it. Entries without a POSIX mode, and archives without a readable central directory, give none.
std::map<std::uint64_t, bool> ReadExecutableEntries(int archiveFd, std::uint64_t fileSize);
