// What the fuzz targets share: the input written to a scratch file of the process (the readers take paths),
// the cost oracle that judges a picture made from the input's bytes, and the report that ends a run on a
// finding, as a crash would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CPicture;

namespace fuzz {

// The greatest number of pixels one coded byte may make under a format's codings: a 1-bit row
// uncompressed, a run-length code, deflate's greatest expansion, a Huffman-coded JPEG block's bit, a fax
// row's bit. Formats whose pictures are only ever as large as a cut file may make take 0.
inline constexpr uint64_t kCutFileOnly = 0;
inline constexpr uint64_t kRowBitsPerByte = 8;
inline constexpr uint64_t kRunLengthPixelsPerByte = 512;  // PackBits and kin over 1-bit planes
inline constexpr uint64_t kLzwPixelsPerByte = 4096 * 8;  // a string of the full table per code, 1-bit pixels
inline constexpr uint64_t kDeflatePixelsPerByte = 1032 * 8;
inline constexpr uint64_t kHuffmanJpegPixelsPerByte = 8 * 64;
inline constexpr uint64_t kFaxPixelsPerByte = 8 * 32000;

// The folder of this process's scratch files, made on first use and removed when the process ends.
const std::string& ScratchFolder();
// Writes the input to the scratch file of that name and answers its path.
std::string WriteScratchFile(const uint8_t* data, size_t size, std::string_view name);

// Ends the process with the finding on standard error, as a crash ends it.
[[noreturn]] void ReportFinding(const std::string& finding);

// A width x height picture made from `inputBytes` bytes is a finding when it is larger than both a cut file
// of them may make (64 times their bytes of 24-bit rows, or 32 MB) and what `pixelsPerByte` allows.
void CheckPictureCost(int width, int height, size_t inputBytes, uint64_t pixelsPerByte, std::string_view what);
// The same for a picture (nothing when it has no pixels).
void CheckPictureCost(const CPicture& picture, size_t inputBytes, uint64_t pixelsPerByte, std::string_view what);
// A width x height mask of a byte a pixel is a finding when it is larger than a cut file of `inputBytes` may
// make.
void CheckMaskCost(int width, int height, size_t inputBytes, std::string_view what);

}  // namespace fuzz

// The entry libFuzzer calls with each input; the replay program calls it with each seed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
