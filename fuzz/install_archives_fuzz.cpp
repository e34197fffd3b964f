// Install archives: opened, their entries checked, extracted into a scratch folder and the folder walked.
// Nothing may be written outside the target folder, and what was written may be no more than the
// archive's bytes inflate to.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_support.h"
#include "setup/install_archive.h"

namespace {

// Deflate's greatest expansion; stored entries take a byte for a byte.
constexpr uint64_t kInflatedBytesPerByte = 1032;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string path = fuzz::WriteScratchFile(data, size, "input.zip");
  // The target lies a few folders down, so that an entry climbing out of it lands where the walk sees it.
  const fs::path nest = fs::path(fuzz::ScratchFolder()) / "nest";
  const fs::path target = nest / "a" / "b" / "target";
  std::error_code error;
  fs::remove_all(nest, error);
  fs::create_directories(target, error);

  InstallArchive archive;
  if (archive.OpenArchive(path)) {
    archive.CollectEntries(true, "*.*", true);
    archive.CheckEntries("*.*", true);
    archive.ExtractEntries("*.*", target.string(), true, true, nullptr);
    archive.ExtractEntries("*.*", target.string(), false, true, nullptr);
  }

  uint64_t written = 0;
  for (auto it = fs::recursive_directory_iterator(target, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_symlink()) fuzz::ReportFinding("an entry made a link: " + it->path().string());
    if (it->is_regular_file()) written += it->file_size();
  }
  if (written > 2 * size * kInflatedBytesPerByte)
    fuzz::ReportFinding(std::to_string(written) + " bytes extracted from " + std::to_string(size));
  for (const auto& entry : fs::recursive_directory_iterator(fuzz::ScratchFolder(), error)) {
    const fs::path& made = entry.path();
    const bool expected = made == fs::path(path) || made == nest || made == nest / "a" || made == nest / "a" / "b" ||
                          made == target || made.string().starts_with(target.string() + "/");
    if (!expected) fuzz::ReportFinding("an entry was written outside the target folder: " + made.string());
  }
  fs::remove_all(nest, error);
  return 0;
}
