#include "picture/palette_io.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/atomic_file.h"

namespace {

constexpr char kMagic[16] = "palette%orvexky";
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kVersionOffset = 26;
constexpr std::size_t kCountOffset = 32;
constexpr int kVersion = 1;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int WritePaletteFile(const std::string& path, const CColorTable& table) {
  std::string bytes(kHeaderSize, '\0');
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  bytes[kVersionOffset] = static_cast<char>(kVersion & 0xFF);
  bytes[kVersionOffset + 1] = static_cast<char>(kVersion >> 8);
  const auto count = static_cast<std::uint32_t>(table.GetCount());
  for (int i = 0; i < 4; ++i) bytes[kCountOffset + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  for (const PaletteEntry& entry : table.GetEntries()) bytes.append(reinterpret_cast<const char*>(entry.data()), 3);
  return platform::ReplaceFileContents(path, bytes) ? 1 : -1;
}

int ReadPaletteFile(const std::string& path, CColorTable& table) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return -1;
  unsigned char header[kHeaderSize] = {};
  const std::size_t headerRead = std::fread(header, 1, kHeaderSize, file.get());
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return -2;
  const int version = header[kVersionOffset] | (header[kVersionOffset + 1] << 8);
  if (version > kVersion) return -3;
  std::int64_t count = 0;
  for (int i = 3; i >= 0; --i) count = (count << 8) | header[kCountOffset + i];
  if (count >= 0x80000000LL) return -2;  // a negative signed 32-bit count
  struct stat info {};
  if (::fstat(::fileno(file.get()), &info) != 0) return -1;
  if (static_cast<std::int64_t>(headerRead) + count * 3 > static_cast<std::int64_t>(info.st_size)) return -2;

  std::vector<PaletteEntry> entries(static_cast<std::size_t>(count));
  for (PaletteEntry& entry : entries)
    if (std::fread(entry.data(), 1, entry.size(), file.get()) != entry.size()) return -2;
  table.SetSize(static_cast<int>(count));
  std::copy(entries.begin(), entries.end(), table.GetEntries().begin());
  return 1;
}
