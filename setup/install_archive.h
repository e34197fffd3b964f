// An install archive: the entries of a ZIP file, checked against its central directory, their folder tree,
// the selection of entries by pattern and their extraction under a target folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "setup/entry_decoder.h"
#include "setup/file_identity.h"

class CUninstallLog;

struct ArchiveEntry {
  std::string name;  // path inside the archive with '\' between folders; a trailing '\' marks a folder record
  EntryData data;
  bool executable = false;  // the archive recorded a mode its owner may run
};

struct ArchiveFolder {
  std::string name;
  std::vector<std::unique_ptr<ArchiveFolder>> children;  // in order of creation
  // The children by their names in lower case, so that each is found at once among any number.
  std::unordered_map<std::string, ArchiveFolder*> childrenByName;
  std::vector<std::size_t> entries;  // indexes into the archive's entries, in file order
};

// The progress report of an extraction: what = 0 announces a run of count entries; what = 1 reports entry
// number position (from 0) of count with its texts. Answers 0 to stop the run.
using InstallProgress = std::function<int(int what, int count, int position, const std::string& operation,
                                          const std::string& source, const std::string& to,
                                          const std::string& destination)>;

class InstallArchive {
 public:
  InstallArchive();
  ~InstallArchive();
  InstallArchive(const InstallArchive&) = delete;
  InstallArchive& operator=(const InstallArchive&) = delete;

  // Reads the entry list; false when the file cannot be opened, is cut or damaged (its local headers and
  // central directory disagree, see ReadZipEntries), or holds no entry record it takes (the path stays
  // known, and why it was refused, whole or entry by entry, is in Failures).
  bool OpenArchive(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Sum of the uncompressed sizes of the entries the pattern selects ("folder\*.ext", the folder's
  // sub-folders too when recursive); without sizeOnly they also join the next extraction's list.
  std::uint64_t CollectEntries(bool sizeOnly, const std::string& pattern, bool recursive);
  // Extracts the selected entries under the target folder, keeping their folders or not, and logs each
  // file written. 0 when the progress callback stopped the run, 1 otherwise (also when entries failed).
  int ExtractEntries(const std::string& pattern, const std::string& targetFolder, bool keepFolders, bool recursive,
                     CUninstallLog* log);
  // Reads the data of the entries the pattern selects without writing it: one line for each entry whose
  // data is damaged (as Failures words it, but not kept there).
  std::vector<std::string> CheckEntries(const std::string& pattern, bool recursive);
  // Writes one entry; false (with a line in Failures) when its name is unsafe, its data damaged or the
  // file cannot be written.
  bool ExtractEntry(const ArchiveEntry& entry, const std::string& targetFolder, std::string* pathOut, bool keepFolders);

  void SetProgress(InstallProgress progress) { progress_ = std::move(progress); }
  // A file that no entry may replace, whatever its name (the uninstall log being written).
  void SetKeptFile(std::optional<FileIdentity> kept) { kept_ = kept; }
  const std::string& Path() const { return path_; }
  const std::string& LastWritten() const { return lastWritten_; }
  const std::vector<ArchiveEntry>& Entries() const { return entries_; }
  // One line for every entry that could not be written: "<archive>: <entry>: <reason>".
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  void Release();
  // The entries the pattern selects, in the order an extraction takes them.
  std::vector<std::size_t> SelectedEntries(const std::string& pattern, bool recursive);
  void Collect(const ArchiveFolder& folder, const std::string& filePattern, bool sizeOnly, bool recursive,
               std::uint64_t& total);
  // "<archive>: <entry>: <reason>", or "<archive>: <reason>" for the whole archive (no entry).
  std::string FailureText(const ArchiveEntry* entry, const std::string& reason) const;
  void RecordFailure(const ArchiveEntry* entry, const std::string& reason);

  int fd_ = -1;
  std::string path_;
  std::vector<ArchiveEntry> entries_;
  ArchiveFolder root_;
  std::vector<std::size_t> extraction_;
  std::string lastWritten_;
  InstallProgress progress_;
  std::optional<FileIdentity> kept_;
  std::vector<std::string> failures_;
};
