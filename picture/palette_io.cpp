/*
 * Writes and reads a palette as a fixed header followed by three bytes per entry. Writing goes
 * through an atomic writer, so the target changes only at Commit. Reading checks magic, version,
 * count and file size in that order, then loads the entries into a local vector, and touches the
 * caller's table only after the last read has succeeded.
 */
#include "picture/palette_io.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "picture/byte_order.h"
#include "platform/atomic_file.h"
#include "platform/file_handle.h"

namespace {

// Fifteen characters and the terminating zero fill the array, so the zero is compared as well.
constexpr char kMagic[16] = "palette%orvexky";
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kVersionOffset = 26;
constexpr std::size_t kCountOffset = 32;
constexpr int kVersion = 1;
// A palette holds at least one entry and no more than a picture side's worth.
constexpr std::int64_t kMaxEntries = 32000;

}  // namespace

int WritePaletteFile(const std::string& path, const CColorTable& table) {
  std::uint8_t header[kHeaderSize] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  WriteLe16(header + kVersionOffset, kVersion);
  WriteLe32(header + kCountOffset, static_cast<std::uint32_t>(table.GetCount()));
  platform::AtomicFileWriter writer(path);
  bool ok = writer.Write(header, sizeof header);
  for (const PaletteEntry& entry : table.GetEntries()) ok = ok && writer.Write(entry.data(), entry.size());
  return ok && writer.Commit() ? 1 : -1;
}

int ReadPaletteFile(const std::string& path, CColorTable& table) {
  platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return -1;
  std::uint8_t header[kHeaderSize] = {};
  const std::size_t headerRead = std::fread(header, 1, kHeaderSize, file.get());
  // A short read leaves the rest of the header zero, so a file cut inside the magic fails here.
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return -2;
  if (ReadLe16(header + kVersionOffset) > kVersion) return -3;
  const std::int64_t count = static_cast<std::int32_t>(ReadLe32(header + kCountOffset));
  if (count < 1 || count > kMaxEntries) return -2;
  struct stat info {};
  if (::fstat(::fileno(file.get()), &info) != 0) return -1;
  // Checked before the vector is allocated: a count of 3 needs 40 + 9 = 49 bytes, so a file of 48
  // is refused.
  if (static_cast<std::int64_t>(headerRead) + count * 3 > static_cast<std::int64_t>(info.st_size)) return -2;

  std::vector<PaletteEntry> entries(static_cast<std::size_t>(count));
  for (PaletteEntry& entry : entries)
    if (std::fread(entry.data(), 1, entry.size(), file.get()) != entry.size()) return -2;
  table.SetSize(static_cast<int>(count));
  std::copy(entries.begin(), entries.end(), table.GetEntries().begin());
  return 1;
}
