// The install script "orvexky.kst": its header, the sections of numbered actions that extract archives,
// make shortcuts and write settings, and the whole installation run with its uninstall log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "setup/desktop_shortcut.h"
#include "setup/ini_file.h"
#include "setup/install_archive.h"
#include "setup/uninstall_log.h"

enum class ScriptMode {
  kSize,       // sums the sizes of what Extract_ selects; writes nothing
  kInstall,    // extracts with the archive's folders kept, logged
  kUninstall,  // extracts flat, logged; the last file written is the uninstaller
  kSystem,     // extracts flat, not logged
};

// A script value: "first" "second", or first "second"; '/' is read as '\'.
struct ScriptValue {
  std::string first;
  std::string second;
};
ScriptValue SplitScriptValue(const std::string& value);

class InstallScript {
 public:
  // Reads the script's header; false when the file does not exist.
  bool ReadHeader(const std::string& scriptPath);
  // Size mode: the summed uncompressed size of the matching entries; other modes: the number of
  // extraction runs that completed.
  std::uint64_t RunScriptSection(const std::string& section, ScriptMode mode, const std::string& folder);
  // What would keep the section from installing whole, found before it runs: each archive it names that
  // cannot be opened, the entries refused in them, and the entries it extracts whose data is damaged. One
  // line each; none when the section can install.
  std::vector<std::string> CheckSection(const std::string& section);
  // Installs the components (section names) into the install folder with the uninstall log, the
  // uninstall entry and the record of the installed program.
  int RunInstallation(const std::vector<std::string>& components, const std::string& installFolder,
                      InstallProgress progress);

  // The path of the uninstaller written by the last installation, empty when none was.
  const std::string& Uninstaller() const { return uninstaller_; }
  const std::string& LogPath() const { return log_.Path(); }
  // Where the last installation put the program the script names (its Application), empty when it names
  // none or nothing was installed.
  std::string InstalledProgram() const;
  // Everything that could not be done, one line each (what the archives that sections ran from refused
  // included).
  std::vector<std::string> Failures() const;

 private:
  // The archive of the path, opened the first time it is named; one that cannot be opened is kept all the
  // same (not open, with what it refused), so that its refusal is reported once.
  InstallArchive& ArchiveNamed(const std::string& path);
  // The archives of the section's ArchiveFile_ list (at most ten), open or not.
  std::vector<InstallArchive*> SectionArchives(const std::string& section);
  void Fail(const std::string& text);
  std::string Value(const std::string& section, const std::string& key) const { return ini_.Get(section, key); }
  // Writes the value under the suite's keys; a failure is told.
  void WriteSetting(const std::string& keyAndValue, const std::string& data);
  // Writes a value of the settings store, telling a failure with what the value is for.
  void WriteStoreValue(platform::RegistryRoot root, const std::string& key, const std::string& value, const std::string& data,
                       const std::string& what);
  // Writes a menu entry (a shortcut of MakeShortcut) and logs it; a failure to write it is told, a target
  // that is not there makes no entry.
  void MakeMenuEntry(const std::string& folder, const std::string& target, const std::string& linkName,
                     const std::string& link, const ShortcutOptions& options);
  // Adds a line to the open uninstall log; a failure is told, since the uninstaller would leave the thing
  // behind.
  void LogLine(const char* kind, const std::string& text);
  // The installed program's icon (its path with ".png"), empty while there is none.
  std::string ProgramIcon() const;

  CIniFile ini_;
  std::string scriptFolder_;
  std::string programName_;
  std::string registers_;
  std::string shortcutMenu_;
  std::string application_;
  std::string installFolder_;  // of the installation running
  std::vector<std::unique_ptr<InstallArchive>> archives_;
  std::vector<const InstallArchive*> archivesRun_;  // those a section installed from
  CUninstallLog log_;
  std::string uninstaller_;
  std::string menuGroup_;  // empty while there is no place for shortcuts
  InstallProgress progress_;
  std::vector<std::string> failures_;
};
