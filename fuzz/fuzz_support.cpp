/*
 * Keeps one temporary folder per process for input files and judges whether a picture or mask is
 * too large for the bytes it came from. Size checks return quietly when an allowance covers the
 * result. Oversized results and scratch failures alike end in ReportFinding, which aborts, so
 * callers have no error to handle.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "picture/picture.h"

namespace fuzz {

namespace {

// A cut file's share: 64 bytes of 24-bit rows for each of its bytes, and 32 MB whatever its size.
constexpr uint64_t kRowBytesPerInputByte = 64;
constexpr uint64_t kRowBytesAnyInputMay = uint64_t{32} << 20;

struct Scratch {
  std::string path;
  Scratch() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X's in place, so the string must be a writable buffer ending in
    // them.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvex-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) ReportFinding("no scratch folder could be made under " + pattern);
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor. After a
    // finding, abort skips this destructor and the folder stays on disk.
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

std::string WriteScratchFile(const uint8_t* data, size_t size, std::string_view name) {
  const std::string path = ScratchFolder() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A failed open or write leaves the stream's error state set, so this one test after flushing
  // catches both.
  if (!out.flush()) ReportFinding("the scratch file " + path + " could not be written");
  return path;
}

void ReportFinding(const std::string& finding) {
  std::fprintf(stderr, "==%d== FINDING: %s\n", static_cast<int>(getpid()), finding.c_str());
  std::fflush(stderr);
  std::abort();
}

namespace {

bool CutFileMayMake(uint64_t bytes, size_t inputBytes) {
  // The flat 32 MB governs up to 524288 input bytes (524288 * 64 = 32 MB); beyond that the
  // allowance grows with the input.
  return bytes <= std::max(kRowBytesAnyInputMay, inputBytes * kRowBytesPerInputByte);
}

[[noreturn]] void ReportSize(std::string_view what, std::string_view made, int width, int height, size_t inputBytes) {
  ReportFinding(std::string(what) + " made " + std::string(made) + " of " + std::to_string(width) + " x " +
                std::to_string(height) + " from " + std::to_string(inputBytes) + " bytes");
}

}  // namespace

void CheckPictureCost(int width, int height, size_t inputBytes, uint64_t pixelsPerByte, std::string_view what) {
  if (width <= 0 || height <= 0) return;
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  // Rows round up to four bytes: width 5 takes 15 bytes, stored as 16. Widening before multiplying
  // avoids int overflow.
  const uint64_t rowBytes = (uint64_t(width) * 3 + 3) / 4 * 4 * uint64_t(height);
  // Either allowance suffices. With pixelsPerByte 0 the second can't pass, since pixels is at
  // least 1 here.
  if (CutFileMayMake(rowBytes, inputBytes) || pixels <= inputBytes * pixelsPerByte) return;
  ReportSize(what, "a picture", width, height, inputBytes);
}

void CheckMaskCost(int width, int height, size_t inputBytes, std::string_view what) {
  if (width > 0 && height > 0 && !CutFileMayMake(uint64_t(width) * uint64_t(height), inputBytes))
    ReportSize(what, "a mask", width, height, inputBytes);
}

void CheckPictureCost(const CPicture& picture, size_t inputBytes, uint64_t pixelsPerByte, std::string_view what) {
  if (picture.HasPixels()) CheckPictureCost(picture.GetWidth(), picture.GetHeight(), inputBytes, pixelsPerByte, what);
}

}  // namespace fuzz

// Fontconfig keeps its configuration for the life of the process, which LeakSanitizer reports at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
