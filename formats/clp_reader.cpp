#include "formats/clp_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "picture/byte_order.h"
#include "picture/picture.h"

namespace {

constexpr char kClipboardName[] = "CLP - Windows Clipboard";
constexpr uint32_t kClipboardDib = 8;
constexpr uint32_t kHeaderSize = 14;

}  // namespace

namespace {

int ReadClipboardFileBody(const char* path, CPicture* picture, int* width, int* height, int* bits, char* name) {
  CByteReader in;
  uint8_t header[kHeaderSize];
  if (!in.Open(path) || !in.Read(header, sizeof header)) return 0;
  // The file identifier 50000 and a count of exactly one format.
  if (header[0] != 80 || header[1] != 195 || header[2] != 1 || header[3] != 0) return 0;
  if (ReadLe16(header + 4) != kClipboardDib) return 0;
  const uint32_t dataLength = ReadLe32(header + 6);
  const uint32_t dataOffset = ReadLe32(header + 10);
  if (dataLength == 0 || dataOffset < kHeaderSize || !in.SeekTo(dataOffset)) return 0;
  if (dataLength > in.Remaining() || dataLength < kDibHeaderSize) return 0;

  std::vector<uint8_t> block(picture ? dataLength : kDibHeaderSize);
  if (!in.Read(block.data(), block.size())) return 0;
  // The size is told only of a bitmap the reading takes.
  if (picture ? !picture->LoadDib(block.data(), block.size()) : !IsLoadableDib(block.data(), dataLength)) return 0;

  if (width) *width = static_cast<int32_t>(ReadLe32(block.data() + 4));
  // A top-down bitmap stores its height negated.
  const int64_t storedHeight = static_cast<int32_t>(ReadLe32(block.data() + 8));
  if (height) *height = static_cast<int>(std::min<int64_t>(storedHeight < 0 ? -storedHeight : storedHeight, INT32_MAX));
  if (bits) *bits = ReadLe16(block.data() + 14);
  StoreFormatName(name, kClipboardName);
  if (picture) picture->SetFormatName(kClipboardName);
  return 1;
}

}  // namespace

int ReadClipboardFile(const char* path, CPicture* picture, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] { return ReadClipboardFileBody(path, picture, width, height, bits, name); });
}

int LoadClipboardFile(const char* path, CPicture* picture, ProgressOps*) {
  if (picture == nullptr) return 0;
  return ReadClipboardFile(path, picture, nullptr, nullptr, nullptr, nullptr);
}

int GetClipboardFileInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadClipboardFile(path, nullptr, width, height, bits, name);
}
