// The companion runtime's readers (JPEG through libjpeg-turbo, TIFF through libtiff, icons): the file is
// described, then decoded, and the two must agree on its size, the picture within what the file's bytes may
// code.
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "modules/portolan/runtime/runtime_decoders.h"
#include "picture/picture.h"

namespace {

uint64_t PixelsPerByte(const std::string& word) {
  if (word == "JPG") return fuzz::kHuffmanJpegPixelsPerByte;
  if (word == "TIF") return fuzz::kFaxPixelsPerByte;
  if (word == "ICO") return fuzz::kDeflatePixelsPerByte;
  return fuzz::kCutFileOnly;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile(data, size, "input.bin");
  const RuntimeFileInfo info = DescribeRuntimeFile(path);
  fuzz::CheckPictureCost(info.width, info.height, size, PixelsPerByte(info.word), info.word + " description");
  int heldRows = -1;
  const std::unique_ptr<CPicture> picture = DecodeRuntimeFile(path, &heldRows, nullptr);
  if (!picture) {
    // A JPEG is described from its header alone and a metafile is only named; the others decode their
    // first rows to be described.
    if (info.word == "TIF" || info.word == "ICO")
      fuzz::ReportFinding(info.word + " described as " + std::to_string(info.width) + "x" +
                          std::to_string(info.height) + " but not decoded");
    return 0;
  }
  fuzz::CheckPictureCost(*picture, size, PixelsPerByte(info.word), info.word + " decoder");
  if (picture->GetWidth() != info.width || picture->GetHeight() != info.height)
    fuzz::ReportFinding(info.word + " described as " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                        ", decoded as " + std::to_string(picture->GetWidth()) + "x" +
                        std::to_string(picture->GetHeight()));
  if (heldRows < 0 || heldRows > picture->GetHeight())
    fuzz::ReportFinding(info.word + " decoded with " + std::to_string(heldRows) + " rows held of " +
                        std::to_string(picture->GetHeight()));
  return 0;
}
