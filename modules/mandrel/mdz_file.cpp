/*
 * Reads and writes a fractal record as raw bytes behind a fixed header. Reading checks the
 * signature, the version and the record's place in that order, fills a local copy and hands it
 * over only if IsUsableFractalParams accepts it. Writing does not run that check. The bytes are
 * the struct's own memory, so a change to the layout of FractalParams changes the file format.
 */
#include "modules/mandrel/mdz_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "picture/picture.h"
#include "platform/atomic_file.h"

static_assert(std::endian::native == std::endian::little, "the file's record is the little-endian layout");

namespace {

constexpr size_t kHeaderSize = 36;
constexpr size_t kSignatureSize = 24;
// "Mandrel" + the byte 0xA7 + "OrvexKy".
constexpr char kSignature[] = "Mandrel\xA7OrvexKy";
constexpr size_t kVersionAt = 30;
constexpr size_t kExtraCountAt = 32;

}  // namespace

bool IsUsableFractalParams(const FractalParams& p) {
  const auto finite = [](double v) { return std::isfinite(v); };
  return p.Type >= 0 && p.Type < kFractalTypeCount && p.nColors >= 2 && p.nColors <= kMaxFractalColors &&
         p.K <= kMaxFractalIterations && finite(p.Zoom) && p.Zoom > 0 && finite(p.Left) && finite(p.Top) &&
         finite(p.Right) && finite(p.Bottom) && finite(p.Ax) && finite(p.Ay) && p.scrWidth >= 1 &&
         p.scrWidth <= kMaxPictureSide && p.scrHeight >= 1 && p.scrHeight <= kMaxPictureSide;
}

int ReadMandrelFile(const std::string& path, FractalParams* params) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return -4;
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  file.seekg(0);
  char header[kHeaderSize] = {};
  file.read(header, kHeaderSize);
  // A file shorter than the header sets the fail state, which would block the later seek.
  file.clear();
  if (std::strncmp(header, kSignature, kSignatureSize) != 0) return -2;
  if (static_cast<uint8_t>(header[kVersionAt]) > 1) return -3;
  uint32_t extra;
  std::memcpy(&extra, header + kExtraCountAt, 4);
  // The record follows any extra header bytes: a count of 8 puts it at 36 + 8 = 44.
  const std::streamoff recordAt = static_cast<std::streamoff>(kHeaderSize) + extra;
  if (recordAt > length) return -2;
  // Starting from the caller's values means that a short record keeps them for the fields it
  // lacks, so params must be initialised.
  FractalParams record = *params;
  file.seekg(recordAt);
  file.read(reinterpret_cast<char*>(&record), sizeof record);
  if (!IsUsableFractalParams(record)) return -2;
  *params = record;
  return 1;
}

int WriteMandrelFile(const std::string& path, const FractalParams* params) {
  char header[kHeaderSize] = {};
  // The terminator is copied too, and the zeroed rest leaves the extra count at 0.
  std::memcpy(header, kSignature, sizeof kSignature);
  header[kVersionAt] = 1;
  // The old file is replaced only once the new one is complete: a failed write leaves it as it was.
  platform::AtomicFileWriter file(path);
  file.Write(header, kHeaderSize);
  file.Write(params, sizeof *params);
  return file.Commit() ? 1 : -4;
}
