/*
 * Writes a picture as a 54-byte header, filled field by field, followed by its padded rows from
 * the bottom one up. The results of the separate writes are not looked at; the answer comes from
 * Commit at the end.
 */
#include "picture/bmp_writer.h"

#include <cstdint>

#include "picture/byte_order.h"
#include "picture/picture.h"
#include "picture/safe_file.h"

namespace {
constexpr uint32_t kBmpHeadersSize = 54;
}

int WriteBmpFile(const std::string& path, const CPicture* picture, const ProgressOps* progress) {
  if (picture == nullptr || !picture->HasPixels()) return 0;
  CSafeFileWriter writer(path);
  if (!writer.IsOpen()) return 0;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const uint32_t stride = picture->GetStride();
  const uint32_t imageSize = stride * static_cast<uint32_t>(height);
  // Fields not set below stay zero, among them the compression field, where zero means
  // uncompressed.
  uint8_t header[kBmpHeadersSize] = {};
  WriteLe16(header + 0, 0x4D42);
  WriteLe32(header + 2, imageSize + kBmpHeadersSize);
  WriteLe32(header + 10, kBmpHeadersSize);
  WriteLe32(header + 14, 40);
  WriteLe32(header + 18, static_cast<uint32_t>(width));
  WriteLe32(header + 22, static_cast<uint32_t>(height));
  WriteLe16(header + 26, 1);
  WriteLe16(header + 28, 24);
  WriteLe32(header + 34, imageSize);
  writer.Write(header, sizeof header);
  if (progress != nullptr) {
    progress->Text("Saving 24 bits BMP picture...", "Brelix Portolan");
    progress->SetRange(0, height);
  }
  for (int i = 0; i < height; ++i) {
    // Every tenth row is reported; the answer is ignored, so a save cannot be cancelled.
    if (progress != nullptr && i % 10 == 0) progress->Step(i);
    // A positive height means bottom-up rows: with height 2, row 1 is written before row 0.
    writer.Write(picture->GetRow(height - 1 - i), stride);
  }
  return writer.Commit() ? 1 : 0;
}
