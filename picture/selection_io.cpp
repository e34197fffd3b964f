#include "picture/selection_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "picture/safe_file.h"
#include "picture/selection.h"
#include "platform/file_handle.h"

namespace {

constexpr char kSelectionMagic[] = "Selection\xA7OrvexKy";
constexpr size_t kSelectionHeaderSize = 40;
constexpr uint16_t kSelectionVersion = 1;
// What a file short of its mask may still make: the picture readers' bound on a cut file.
constexpr uint64_t kMaskBytesPerHeldByte = 64;
constexpr uint64_t kMaskBytesAnyFileMay = uint64_t{32} << 20;

}  // namespace

int ReadSelectionFile(const std::string& path, CSelection* selection) {
  platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return -1;
  uint8_t header[kSelectionHeaderSize + 1] = {};
  if (std::fread(header, 1, kSelectionHeaderSize, file.get()) != kSelectionHeaderSize) return -2;
  if (std::strcmp(reinterpret_cast<const char*>(header), kSelectionMagic) != 0) return -2;
  if (ReadLe16(header + 26) > kSelectionVersion) return -3;
  const int width = ReadLe16(header + 30);
  const int height = ReadLe16(header + 32);
  const auto extra = static_cast<int32_t>(ReadLe32(header + 36));
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide || extra < 0) return -2;
  // A file shorter than the mask it announces leaves the rest of the mask 0, while the mask takes at most 64
  // times the mask bytes the file holds, or 32 MB; beyond that a 40-byte file could ask for a gigabyte.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return -2;
  const long length = std::ftell(file.get());
  const int64_t held = std::max<int64_t>(int64_t{length} - int64_t{kSelectionHeaderSize} - extra, 0);
  const uint64_t maskBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (length < 0 || maskBytes > std::max(kMaskBytesAnyFileMay, static_cast<uint64_t>(held) * kMaskBytesPerHeldByte))
    return -2;
  if (std::fseek(file.get(), static_cast<long>(kSelectionHeaderSize) + extra, SEEK_SET) != 0) return -2;
  std::vector<uint8_t> mask;
  try {
    mask.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::fread(mask.data(), 1, mask.size(), file.get());
  selection->AdoptMask(width, height, std::move(mask));
  return 1;
}

int WriteSelectionFile(const std::string& path, const CSelection* selection) {
  if (selection == nullptr || !selection->HasMask()) return 0;
  CSafeFileWriter writer(path);
  if (!writer.IsOpen()) return -1;
  uint8_t header[kSelectionHeaderSize] = {};
  std::memcpy(header, kSelectionMagic, sizeof kSelectionMagic);
  WriteLe16(header + 26, kSelectionVersion);
  WriteLe16(header + 30, static_cast<uint16_t>(selection->GetWidth()));
  WriteLe16(header + 32, static_cast<uint16_t>(selection->GetHeight()));
  const auto& mask = selection->MaskBytes();
  if (!writer.Write(header, sizeof header) || !writer.Write(mask.data(), mask.size())) return 0;
  return writer.Commit() ? 1 : 0;
}
