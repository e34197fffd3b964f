#include "formats/clp_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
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

  // The bitmap's bytes that the file holds. A bitmap whose rows they do not all hold (a file cut short, or a
  // data length short of its rows) opens with the rows they hold, the rest zero bytes (black, or colour 0),
  // when its colour table is whole and its picture fits the rows' bytes; else it is refused.
  const uint64_t held = std::min<uint64_t>(dataLength, in.Remaining());
  uint8_t dibHeader[kDibHeaderSize];
  DibExtent extent;
  if (held < kDibHeaderSize || !in.Read(dibHeader, sizeof dibHeader) || !MeasureDib(dibHeader, &extent)) return 0;
  const int32_t storedWidth = static_cast<int32_t>(ReadLe32(dibHeader + 4));
  // A top-down bitmap stores its height negated; MeasureDib has checked both sides.
  const int32_t storedHeight = static_cast<int32_t>(ReadLe32(dibHeader + 8));
  const int pictureHeight = storedHeight < 0 ? -storedHeight : storedHeight;
  if (held < extent.size &&
      (held <= extent.pixelOffset ||
       !PictureFitsFile(static_cast<int64_t>(held - extent.pixelOffset), storedWidth, pictureHeight)))
    return 0;

  if (picture) {
    std::vector<uint8_t> block(extent.size, 0);
    std::copy(dibHeader, dibHeader + kDibHeaderSize, block.begin());
    if (!in.Read(block.data() + kDibHeaderSize, std::min(held, extent.size) - kDibHeaderSize) ||
        !picture->LoadDib(block.data(), block.size()))
      return 0;
  }
  if (width) *width = storedWidth;
  if (height) *height = pictureHeight;
  if (bits) *bits = ReadLe16(dibHeader + 14);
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
