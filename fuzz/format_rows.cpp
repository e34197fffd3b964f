#include "fuzz/format_rows.h"

#include <cstdlib>
#include <string>

#include "formats/format_table.h"
#include "formats/tiff_reader.h"
#include "fuzz/fuzz_support.h"
#include "picture/picture.h"

namespace fuzz {

namespace {

// The greatest pixels a byte codes under the codings each row's reader takes.
uint64_t PixelsPerByte(int id) {
  switch (id) {
    case kFormatGif: return kLzwPixelsPerByte;
    case kFormatPng: return kDeflatePixelsPerByte;
    case kFormatJpg: return kHuffmanJpegPixelsPerByte;
    case kFormatTif: return kFaxPixelsPerByte;
    case kFormatPbm:
    case kFormatPgm:
    case kFormatPpm: return kRowBitsPerByte;
    case kFormatWmf:
    case kFormatEmf:
    case kFormatMac:
    case kFormatBad: return kCutFileOnly;
    default: return kRunLengthPixelsPerByte;
  }
}

// The suite's own sprite and composition files, whose probes tell what their header says without reading
// further: their sizes need not agree with the reader's.
bool ProbesHeaderOnly(int id) { return id == kFormatOvc || id == kFormatOvs; }

// TIFF layouts the built-in reader leaves to the companion runtime are described but not loaded.
bool DescribedForTheRuntime(int id, const std::string& path) {
  return id == kFormatTif && TiffFileDecodes(path.c_str()) == 0;
}

std::string Outcome(int result, int width, int height) {
  return result == 1 ? "1 " + std::to_string(width) + "x" + std::to_string(std::abs(height)) : std::to_string(result);
}

}  // namespace

void ProbeAndLoadFormatRow(int id, const uint8_t* file, size_t size) {
  const FormatEntry& entry = kFormatTable[id];
  if (!entry.load || !entry.info) return;
  const std::string path = WriteScratchFile(file, size, std::string("input.") + entry.ext);

  int width = 0, height = 0, bits = 0;
  char name[256];
  const int described = entry.info(path.c_str(), &width, &height, &bits, name);
  CPicture picture;
  const int loaded = entry.load(path.c_str(), &picture, nullptr);
  if (loaded == 1) CheckPictureCost(picture, size, PixelsPerByte(id), std::string(entry.ext) + " reader");
  // A probe that decodes makes what it describes; one that reads a header only must keep to a picture's sides.
  if (!ProbesHeaderOnly(id))
    CheckPictureCost(width, std::abs(height), size, PixelsPerByte(id), std::string(entry.ext) + " probe");
  else if (described == 1 && (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide))
    ReportFinding(std::string(entry.ext) + " probe described " + std::to_string(width) + " x " + std::to_string(height));

  const std::string probe = Outcome(described, width, height);
  const std::string load = Outcome(loaded, picture.GetWidth(), picture.GetHeight());
  const bool agree = probe == load || ProbesHeaderOnly(id) || (DescribedForTheRuntime(id, path) && loaded != 1);
  if (!agree) ReportFinding(std::string(entry.ext) + ": probe " + probe + ", load " + load);
}

}  // namespace fuzz
