/*
 * Tells JPEG files apart by their first bytes and carries pictures between files or memory streams
 * and the JPEG codec. Loading and the size query try the JFIF test first and hand other JPEG files
 * to the companion runtime. The file, stream and round-trip encoders all end in one job function,
 * which turns the wanted rectangle into a codec bitmap before anything is written. Exceptions
 * while encoding become a result of 0, whereas a decode that fails part way still passes on the
 * rows stored so far.
 */
#include "formats/jpeg_file.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_reader.h"
#include "formats/codec_adapters.h"
#include "formats/companion_runtime.h"
#include "formats/format_table.h"
#include "formats/header_read.h"
#include "formats/jpeg_coded_data.h"
#include "formats/jpeg_reader.h"
#include "formats/jpeg_writer.h"
#include "formats/reader_support.h"
#include "formats/stream.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr uint32_t kFirstBlock = 1 << 20;

// Stops at the first pixel whose three bytes differ; a picture without pixels counts as grey.
bool IsGreyPicture(const CPicture* picture) {
  const int width = picture->GetWidth(), height = picture->GetHeight();
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = picture->GetRow(y);
    for (int x = 0; x < width; ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

int EncodeJpegJob(CStream& stream, const std::string& status, CPicture* picture, ProgressOps* progress, int quality,
                  int progressive, int left, int top, int right, int bottom) {
  SetCodecProgress(progress);
  SetRememberedTotal(100);
  ReportRange(progress, 0, 100);
  CodecBitmap bitmap;
  try {
    if (!PictureToCodecBitmap(&bitmap, picture, 1, left, top, right, bottom)) return 0;
  } catch (...) {
    return 0;
  }
  JpegWriter writer;
  writer.progress = CodecProgressAdapter;
  writer.callerWord = 0;
  SetRememberedTotal(-1);
  try {
    writer.SetProgressive(progressive);
    writer.state.grey = IsGreyPicture(picture) ? 1 : 0;
    writer.SetQuality(std::clamp(quality, 1, 100));
    ReportText(progress, status.c_str(), "Brelix Portolan");
    writer.WriteImage(stream, bitmap);
  } catch (...) {
    return 0;
  }
  // Returning from the writer without an exception is not yet success: a failed write or a cancel
  // still turns the result into 0.
  return stream.WriteFailed() || CodecJobCancelled() ? 0 : 1;
}

}  // namespace

int IsJpegFile(const char* path, int requireJfif) {
  FileHandle file = OpenReadFile(path);
  // Room for the two markers and the 16 bytes behind them, which take in the JFIF letters at 6 to
  // 9.
  uint8_t bytes[4 + 16];
  if (!file || !ReadExactly(file.get(), bytes, 4)) return 0;
  if (bytes[0] != 255 || bytes[1] != 216 || bytes[2] != 255 || bytes[3] < 224 || bytes[3] > 239) return 0;
  // A file shorter than 20 bytes fails only the JFIF test; without requireJfif the four marker
  // bytes are enough.
  bool more = ReadExactly(file.get(), bytes + 4, 16);
  if (requireJfif && (!more || std::memcmp(bytes + 6, "JFIF", 4) != 0)) return 0;
  return 1;
}

int DecodeJpeg(CStream& stream, CPicture* picture, ProgressOps* progress) {
  SetCodecProgress(progress);
  SetRememberedTotal(-1);
  ReportRange(progress, 0, 100);
  JpegReader reader;
  reader.progress = CodecProgressAdapter;
  reader.callerWord = 0;
  CodecBitmap bitmap;
  // A file whose scans are too short for the picture its frame claims is refused before the bitmap is made;
  // damaged data keeps the rows decoded before it.
  if (!JpegScansCanFillFrame(stream)) return 0;
  // The exception is dropped on purpose: ReadImage has by then put the decoded rows into the
  // bitmap, and RowsStored() tells the next call how many there are.
  try {
    reader.ReadImage(stream, bitmap);
  } catch (...) {
  }
  return StoreDecodedPicture(picture, bitmap, reader.RowsStored(), -1, stream.Path(), "JPG");
}

int LoadJpegFile(const char* path, CPicture* picture, ProgressOps* progress) {
  return ReadWithoutThrowing([&] {
    if (IsJpegFile(path, 1)) {
      CStream stream;
      if (!stream.OpenFile(path, 1)) return 0;
      return DecodeJpeg(stream, picture, progress) == 1 ? 1 : 0;
    }
    // Reached only when the JFIF test failed, so a JFIF file that does not decode is not offered
    // to the companion runtime.
    if (IsJpegFile(path, 0)) return LoadWithCompanionRuntime(path, picture, progress);
    return 0;
  });
}

int GetJpegInfo(const char* path, int* width, int* height, int* bits, char* name) {
  return ReadWithoutThrowing([&] {
    if (!IsJpegFile(path, 1)) return IsJpegFile(path, 0) ? GetCompanionRuntimeInfo(path, name, width, height, bits) : 0;
    CStream stream;
    if (!stream.OpenFile(path, 1)) return 0;
    JpegReader reader;
    ReadHeaderOnly(stream, &reader);
    // A readable header is not enough: the coded data must pass as well, starting with the same
    // test that DecodeJpeg makes.
    if (reader.width == JpegReader::kUnknown || reader.height == JpegReader::kUnknown ||
        !JpegScansCanFillFrame(stream) || !DecodesFirstRow<JpegReader>(stream))
      return 0;
    // Width, height and bits may each be null when the caller does not want them.
    if (width) *width = static_cast<int>(reader.width);
    if (height) *height = static_cast<int>(reader.height);
    if (bits) *bits = reader.bitsPerPixel;
    StoreFormatName(name, GetFormatName("JPG"));
    return 1;
  });
}

int EncodeJpeg(CStream& stream, CPicture* picture, ProgressOps* progress, int quality, int progressive, int left,
               int top, int right, int bottom) {
  const std::string name = stream.InMemory() ? std::string() : GetFileNamePart(stream.Path());
  return EncodeJpegJob(stream, EncodingStatusText("JPEG", name), picture, progress, quality, progressive, left, top,
                       right, bottom);
}

int SaveJpegFile(const char* path, CPicture* picture, ProgressOps* progress, int quality, int progressive, int left,
                 int top, int right, int bottom) {
  const std::string status = EncodingStatusText("JPEG", GetFileNamePart(path ? path : ""));
  return SaveEncodedFile(path, [&](CStream& stream) {
    return EncodeJpegJob(stream, status, picture, progress, quality, progressive, left, top, right, bottom);
  });
}

int JpegRoundTrip(CPicture* picture, ProgressOps* progress, int quality, int progressive, int* size) {
  CStream written;
  if (!written.CreateMemory(kFirstBlock)) return 0;
  // A left of -1 selects the whole picture. When encoding fails, the function returns before
  // DecodeJpeg stores anything into the picture.
  if (EncodeJpeg(written, picture, progress, quality, progressive, -1, 0, 0, 0) != 1) return 0;
  CStream reading;
  reading.OpenWritten(written);
  if (DecodeJpeg(reading, picture, progress) != 1) return 0;
  if (size) *size = static_cast<int>(written.Position());
  return 1;
}
