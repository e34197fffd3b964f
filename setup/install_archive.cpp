/*
 * Turns a ZIP file into a flat entry list plus a tree of folder nodes holding indexes into that
 * list, and answers sums, checks and extractions from the two. OpenArchive has to succeed first:
 * it refuses names, builds the tree and keeps the descriptor that later decoding reads through. A
 * pattern is split into folder and file part; FindFolder reaches the node, Collect gathers the
 * matching indexes in extraction_, and SelectedEntries hands them to CheckEntries or
 * ExtractEntries. One entry's failure does not end a run.
 */
#include "setup/install_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/text_case.h"
#include "setup/entry_output.h"
#include "setup/match_wildcard.h"
#include "setup/setup_paths.h"
#include "setup/setup_text.h"
#include "setup/uninstall_log.h"
#include "setup/zip_entry_list.h"

namespace {

// A path the file system takes is shorter than PATH_MAX (4096) bytes. Longer names, and names nested deeper
// than kMaxFolderDepth folders, are refused, so that the walks over the folder tree stay shallow.
constexpr std::size_t kMaxNameLength = 4095;
constexpr std::size_t kMaxFolderDepth = 256;
// The longest file or folder name the file systems take.
constexpr std::size_t kMaxComponentLength = NAME_MAX;

// Works only on names whose '/' have become '\', so OpenArchive converts a name before asking.
bool IsFolderRecord(const std::string& name) { return !name.empty() && name.back() == '\\'; }

// Why the setup would refuse to write the file of this name (no folder record), found before anything is
// written: empty when it takes the name.
std::string NameRefusal(const std::string& name) {
  // The whole length is bounded before the name is split. "d\" plus 256 letters is 258 bytes and
  // passes here, then fails below because its last part exceeds 255.
  if (name.size() > kMaxNameLength) return "the name is longer than " + std::to_string(kMaxNameLength) + " bytes";
  std::string why;
  const auto components = PlainComponents(name, &why);
  if (!components) return why;
  for (const std::string& component : *components)
    if (component.size() > kMaxComponentLength)
      return "its part " + ShownName(component) + " is longer than the " + std::to_string(kMaxComponentLength) +
             " bytes a file name may have";
  return {};
}

// For each entry, whether it is a file whose name other entries use as a folder ("a" beside "a\b"): the
// file system cannot hold both.
std::vector<bool> FilesNamedAsFolders(const std::vector<ArchiveEntry>& entries) {
  std::vector<std::string_view> names;
  names.reserve(entries.size());
  for (const ArchiveEntry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  std::vector<bool> clashes(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (IsFolderRecord(entries[i].name)) continue;
    // "a.b" sorts between "a" and "a\b", so looking at the next name would miss the clash;
    // searching for "a\" lands on "a\b" and flags "a". Beside the record "a\" alone nothing is
    // flagged.
    const std::string folder = entries[i].name + '\\';
    // The first name past the folder's own record, when there is one.
    const auto after = std::upper_bound(names.begin(), names.end(), std::string_view(folder));
    clashes[i] = after != names.end() && after->starts_with(folder);
  }
  return clashes;
}

// Names compare without regard to case (ASCII letters fold).
std::string FoldedName(std::string name) {
  for (char& c : name) c = platform::LowerAscii(c);
  return name;
}

// The node of a folder text ("a\b\"), creating what is missing; empty components are passed over. Nothing
// when the text is nested deeper than kMaxFolderDepth, or, with firstMustExist, when the first component
// is not there already.
ArchiveFolder* FindFolder(ArchiveFolder& root, const std::string& folderText, bool firstMustExist) {
  ArchiveFolder* node = &root;
  std::size_t depth = 0;
  std::size_t start = 0;
  for (std::size_t slash = folderText.find('\\'); slash != std::string::npos; slash = folderText.find('\\', start)) {
    const std::string component = folderText.substr(start, slash - start);
    // Moved on before the checks below: otherwise passing over an empty component would find the
    // same '\' again without end.
    start = slash + 1;
    if (component.empty()) continue;
    // 256 folders pass, the 257th gives nothing. Nodes made on the way stay in the tree.
    if (++depth > kMaxFolderDepth) return nullptr;
    std::string key = FoldedName(component);
    const auto found = node->childrenByName.find(key);
    if (found != node->childrenByName.end()) {
      node = found->second;
      continue;
    }
    // The node is still the root only at the first non-empty component. Deeper missing ones are
    // created even for a pattern's lookup; they hold no entries and add nothing to a total.
    if (firstMustExist && node == &root) return nullptr;
    node->children.push_back(std::make_unique<ArchiveFolder>());
    // This pointer stays good when children grows, because the vector moves the unique_ptr, not
    // the node. "DATA\" after "Data\" finds the key "data", so the first spelling is kept.
    ArchiveFolder* child = node->children.back().get();
    child->name = component;
    node->childrenByName.emplace(std::move(key), child);
    node = child;
  }
  return node;
}

}  // namespace

InstallArchive::InstallArchive() = default;

InstallArchive::~InstallArchive() { Release(); }

// Also the first step of OpenArchive, so one object can open archives in turn. failures_,
// progress_ and kept_ are left alone: failure lines add up over openings.
void InstallArchive::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
  entries_.clear();
  root_ = ArchiveFolder();
  extraction_.clear();
  lastWritten_.clear();
}

bool InstallArchive::OpenArchive(const std::string& path) {
  Release();
  // Set before anything can fail, since FailureText starts each line with it. The descriptor stays
  // local until the end, so IsOpen is false after a refused opening.
  path_ = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    RecordFailure(nullptr, std::string("cannot be opened (") + std::strerror(errno) + ")");
    return false;
  }
  struct stat info {};
  std::string reason = "cannot be read";
  const auto entries = ::fstat(fd, &info) == 0 ? ReadZipEntries(fd, static_cast<std::uint64_t>(info.st_size), &reason)
                                               : std::nullopt;
  if (!entries) {
    RecordFailure(nullptr, reason);
    ::close(fd);
    return false;
  }
  // Every name the setup would refuse to write is told here, before anything is written.
  std::vector<ArchiveEntry> named;
  named.reserve(entries->size());
  for (const ZipEntry& read : *entries) {
    ArchiveEntry entry{ReplaceChar(read.name, '/', '\\'), read.data, read.executable};
    // Folder records skip this test because extraction writes nothing for them; their length and
    // depth are checked further down.
    if (const std::string refusal = IsFolderRecord(entry.name) ? std::string() : NameRefusal(entry.name); !refusal.empty())
      RecordFailure(&entry, refusal);
    else
      named.push_back(std::move(entry));
  }
  // Only names accepted so far are compared: a refused "a\.." does not turn the file "a" into a
  // clash.
  const std::vector<bool> namedAsFolders = FilesNamedAsFolders(named);
  for (std::size_t i = 0; i < named.size(); ++i) {
    ArchiveEntry& entry = named[i];
    if (namedAsFolders[i]) {
      RecordFailure(&entry, "the name is also that of a folder of the archive");
      continue;
    }
    const std::size_t lastSlash = entry.name.rfind('\\');
    // "bin\setup.exe" gives "bin\", "readme.txt" gives the empty text of the root, and the record
    // "bin\" gives itself, so even an empty folder gets a node.
    const std::string folderText = lastSlash == std::string::npos ? std::string() : entry.name.substr(0, lastSlash + 1);
    ArchiveFolder* folder = entry.name.size() > kMaxNameLength ? nullptr : FindFolder(root_, folderText, false);
    if (folder == nullptr) {
      RecordFailure(&entry, entry.name.size() > kMaxNameLength
                               ? "the name is longer than " + std::to_string(kMaxNameLength) + " bytes"
                               : "the name is nested deeper than " + std::to_string(kMaxFolderDepth) + " folders");
      continue;
    }
    // The size before the push is the index this entry is about to get, so these two lines must
    // keep their order.
    folder->entries.push_back(entries_.size());
    entries_.push_back(std::move(entry));
  }
  if (entries_.empty()) {
    if (failures_.empty()) RecordFailure(nullptr, "not an install archive: it holds no entry record");
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

// A folder's own entries come before those of its sub-folders, so a selection follows the tree and
// can differ from the file order.
void InstallArchive::Collect(const ArchiveFolder& folder, const std::string& filePattern, bool sizeOnly,
                             bool recursive, std::uint64_t& total) {
  for (const std::size_t index : folder.entries) {
    const std::string& name = entries_[index].name;
    const std::size_t slash = name.rfind('\\');
    const std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
    // A folder record ends in '\' and so has an empty file name here: Entries lists it, but no
    // pattern selects it.
    if (fileName.empty() || !MatchWildcard(fileName, filePattern)) continue;
    total += entries_[index].data.uncompressedSize;
    if (!sizeOnly) extraction_.push_back(index);
  }
  if (recursive)
    for (const auto& child : folder.children) Collect(*child, filePattern, sizeOnly, recursive, total);
}

// "bin\*.exe" splits into "bin\" and "*.exe". With matches of 10 and 11 bytes there and one of 4
// in a sub-folder, the total is 21, or 25 when recursive. A first folder that is not there gives
// 0.
std::uint64_t InstallArchive::CollectEntries(bool sizeOnly, const std::string& pattern, bool recursive) {
  const std::string normalised = ReplaceChar(pattern, '/', '\\');
  const std::size_t slash = normalised.rfind('\\');
  const std::string folderPart = slash == std::string::npos ? std::string() : normalised.substr(0, slash + 1);
  const std::string filePart = slash == std::string::npos ? normalised : normalised.substr(slash + 1);
  std::uint64_t total = 0;
  if (const ArchiveFolder* node = FindFolder(root_, folderPart, true)) Collect(*node, filePart, sizeOnly, recursive, total);
  return total;
}

std::vector<std::size_t> InstallArchive::SelectedEntries(const std::string& pattern, bool recursive) {
  // Cleared first so that indexes left by an earlier CollectEntries call do not join this
  // selection.
  extraction_.clear();
  CollectEntries(false, pattern, recursive);
  std::vector<std::size_t> list = std::move(extraction_);
  extraction_.clear();
  return list;
}

std::vector<std::string> InstallArchive::CheckEntries(const std::string& pattern, bool recursive) {
  std::vector<std::string> damaged;
  for (const std::size_t index : SelectedEntries(pattern, recursive)) {
    std::string reason;
    if (!DecodeEntryData(fd_, entries_[index].data, -1, &reason))
      damaged.push_back(FailureText(&entries_[index], reason));
  }
  return damaged;
}

int InstallArchive::ExtractEntries(const std::string& pattern, const std::string& targetFolder, bool keepFolders,
                                   bool recursive, CUninstallLog* log) {
  const std::vector<std::size_t> list = SelectedEntries(pattern, recursive);
  const int count = static_cast<int>(list.size());
  if (progress_) progress_(0, count, 0, "", "", "", "");
  for (int i = 0; i < count; ++i) {
    const ArchiveEntry& entry = entries_[list[static_cast<std::size_t>(i)]];
    // Asked before the entry is written: a 0 at position 1 of 3 leaves the first file in place and
    // the other two unwritten.
    if (progress_ && progress_(1, count, i, "Unpacking", ReplaceChar(entry.name, '\\', '/'), "To", JoinSetupPath(targetFolder, entry.name)) == 0)
      return 0;
    std::string written;
    // A file the log does not take stays on disk and the run goes on; only a failure line tells of
    // it.
    if (ExtractEntry(entry, targetFolder, &written, keepFolders) && log != nullptr && !log->Add("CreateFile", written))
      RecordFailure(&entry, "cannot be recorded in the uninstall log");
  }
  return 1;
}

bool InstallArchive::ExtractEntry(const ArchiveEntry& entry, const std::string& targetFolder, std::string* pathOut,
                                  bool keepFolders) {
  // Checked again although OpenArchive refuses such names, because this method is public and takes
  // whatever entry it is handed.
  const auto components = PlainComponents(entry.name);
  if (!components) {
    RecordFailure(&entry, "the name would write outside the target folder");
    return false;
  }
  const std::vector<std::string> written = keepFolders ? *components : std::vector<std::string>{components->back()};
  std::error_code error;
  // The error is not looked at here; the result of WriteFileUnder alone decides whether the entry
  // failed.
  std::filesystem::create_directories(targetFolder, error);
  std::string reason;
  // The data is decoded straight into the descriptor WriteFileUnder supplies, so damage found
  // while decoding fails the write itself.
  const bool ok = WriteFileUnder(
      targetFolder, written, entry.executable ? 0755 : 0644,
      [&](int fd, std::string* why) { return DecodeEntryData(fd_, entry.data, fd, why); }, &reason, kept_);
  if (!ok) {
    RecordFailure(&entry, reason);
    return false;
  }
  std::string path = targetFolder;
  for (const std::string& component : written) path = JoinSetupPath(path, component);
  lastWritten_ = path;
  if (pathOut != nullptr) *pathOut = path;
  return true;
}

std::string InstallArchive::FailureText(const ArchiveEntry* entry, const std::string& reason) const {
  // PrintableText goes over the assembled line, so it covers the archive path and the reason as
  // well as the entry name.
  return PrintableText(path_ + ": " + (entry != nullptr ? ShownName(entry->name) + ": " : std::string()) + reason);
}

void InstallArchive::RecordFailure(const ArchiveEntry* entry, const std::string& reason) {
  failures_.push_back(FailureText(entry, reason));
  std::fprintf(stderr, "ovxsetup: %s\n", failures_.back().c_str());
}
