/*
 * Writes a picture's bitmap behind a small header whose length and offset fields tell a reader
 * where to find it.
 */
#include "modules/alembic/clp_writer.h"

#include "formats/codec_adapters.h"
#include "modules/alembic/stream_fields.h"
#include "picture/picture.h"

namespace {

constexpr uint16_t kClipboardFileId = 0xC350;
constexpr uint16_t kDibFormat = 8;
constexpr uint32_t kHeaderSize = 14;

}  // namespace

int WriteClpFile(const char* path, const CPicture* picture) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  const uint32_t length = picture->GetInfo().dibSize;
  return SaveEncodedFile(path, [&](CStream& out) {
    PutLe16(out, kClipboardFileId);
    PutLe16(out, 1);
    PutLe16(out, kDibFormat);
    PutLe32(out, length);
    // The fields take 2 + 2 + 2 + 4 + 4 = 14 bytes, so the bitmap must follow directly.
    PutLe32(out, kHeaderSize);
    PutBytes(out, picture->GetDib(), length);
    return 1;
  });
}
