#include "formats/native_file_entries.h"

#include <cstring>

#include "formats/byte_reader.h"
#include "formats/format_table.h"
#include "formats/reader_support.h"
#include "picture/byte_order.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/sprite.h"

namespace {

// Reads a record header from the start of the file; its magic must stand at the start as a NUL-terminated
// text and the 16-bit version at versionOffset must be 1 or less.
bool ReadRecordHeader(const char* path, uint8_t* header, size_t size, const char* magic, size_t versionOffset) {
  FileHandle file = OpenReadFile(path);
  if (!file || !ReadExactly(file.get(), header, size)) return false;
  return std::memcmp(header, magic, std::strlen(magic) + 1) == 0 && ReadLe16(header + versionOffset) <= 1;
}

// Whether a header's size is one a picture may have: a damaged header is not described as a picture of
// millions of pixels a side.
bool PictureSideFits(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

}  // namespace

int LoadCompositionAsPicture(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (path == nullptr || picture == nullptr) return 0;
    CComposition composition;
    if (ReadCompositionFile(path, &composition, progress) != 1) return 0;
    const CPicture* background = composition.GetBackground();
    if (background == nullptr) return 0;
    composition.Render(0, 0, background->GetWidth(), background->GetHeight());
    return picture->Copy(&composition) == 1 && picture->HasPixels() ? 1 : 0;
  });
}

int LoadSpriteAsPicture(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (picture == nullptr) return 0;
    FileHandle file = OpenReadFile(path);
    if (!file) return 0;
    CSprite sprite(0, 0);
    if (ReadSpriteRecord(&sprite, file.get(), progress) != 1) return 0;
    file.reset();
    // A group sprite has no picture of its own: nothing to show.
    return picture->Copy(&sprite) == 1 && picture->HasPixels() ? 1 : 0;
  });
}

int GetCompositionFileInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    uint8_t header[kCompositionHeaderSize];
    if (!ReadRecordHeader(path, header, sizeof header, kCompositionMagic, 30)) return 0;
    if (!PictureSideFits(ReadLe16(header + 34), ReadLe16(header + 36))) return 0;
    if (width) *width = ReadLe16(header + 34);
    if (height) *height = ReadLe16(header + 36);
    if (bits) *bits = 32;
    StoreFormatName(name, "Orvex Ky Composition (OVC)");
    return 1;
  });
}

int GetSpriteFileInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    uint8_t header[kSpriteRecordHeaderSize];
    if (!ReadRecordHeader(path, header, sizeof header, kSpriteRecordMagic, 26)) return 0;
    auto field = [&](int offset) { return static_cast<int64_t>(static_cast<int32_t>(ReadLe32(header + offset))); };
    if (!PictureSideFits(field(44) - field(36), field(48) - field(40))) return 0;
    if (width) *width = static_cast<int>(field(44) - field(36));
    if (height) *height = static_cast<int>(field(48) - field(40));
    if (bits) *bits = 32;
    StoreFormatName(name, "Orvex Ky Sprite (OVS)");
    return 1;
  });
}
