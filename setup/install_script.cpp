/*
 * Carries out an installation described by an ini script. ReadHeader must come first, since it
 * loads the names that the later steps build their paths and keys from. CheckSection then tells
 * what a section's archives refuse without extracting them, and RunInstallation runs the chosen
 * components, then the sections Uninstall and System, through RunScriptSection. A section's work
 * stands in numbered lists, each ending at its first missing or empty number. The steps share the
 * menu group, the uninstall log and the list of failures; a failed step is noted there and the run
 * goes on.
 */
#include "setup/install_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/text_case.h"
#include "setup/command_line.h"
#include "setup/folder_tree.h"
#include "setup/setup_folders.h"
#include "setup/setup_keys.h"
#include "setup/setup_paths.h"
#include "setup/setup_text.h"

namespace {

using platform::RegistryRoot;

// Archives after the tenth are passed over, though their numbers are still read.
constexpr std::size_t kMaxArchivesPerSection = 10;
const char* const kMenuOrderKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu\\Brelix\\";

// The system's reason for a failure as " (<reason>)", empty when it gave none.
std::string SystemReason(int error) { return error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string(); }

// "Extract" and 0 give "Extract_0", the first key of a list.
std::string NumberedKey(const char* list, int n) { return std::string(list) + "_" + std::to_string(n); }

// The folders above the path that do not exist yet, which making the path makes too.
std::vector<std::string> MissingParents(const std::string& path) {
  // Nearest folder first: for /home/u/Apps/Suite/ with only /home/u present, the answer is
  // /home/u/Apps. The path itself is not in it.
  std::vector<std::string> missing;
  std::error_code error;
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // symlink_status looks at a link itself, so a link with a missing target counts as present and
  // ends the search.
  for (std::string parent = FolderOf(folder);
       !parent.empty() && !std::filesystem::exists(std::filesystem::symlink_status(parent, error)); parent = FolderOf(parent))
    missing.push_back(parent);
  return missing;
}

// The folders that an earlier installation's log names as made above any of these folders.
std::vector<std::string> EarlierParents(const std::vector<UninstallLogLine>& earlierLog,
                                        const std::vector<std::string>& folders) {
  // On a repeated installation these folders already exist, so MissingParents does not find them;
  // without this list the new log would lose them.
  std::vector<std::string> parents;
  for (const UninstallLogLine& line : earlierLog) {
    const auto below = [&line](const std::string& folder) { return IsUnderFolder(folder, line.text); };
    if (line.kind == "CreateDir" && std::any_of(folders.begin(), folders.end(), below)) parents.push_back(line.text);
  }
  return parents;
}

}  // namespace

// Splits a value into a first text, quoted or not, and a quoted second one: both "docs/a.txt"
// "Read Me" and docs/a.txt "Read Me" give docs\a.txt and Read Me. Slashes become backslashes in
// both texts, so callers that need a file path turn them back.
ScriptValue SplitScriptValue(const std::string& raw) {
  const std::string value = ReplaceChar(raw, '/', '\\');
  ScriptValue out;
  std::size_t next = 0;
  if (!value.empty() && value[0] == '"') {
    const std::size_t close = value.find('"', 1);
    // With "ab" the closing quote is at 3, so two characters are taken from 1. Without a closing
    // quote the first text runs to the end and the second stays empty.
    out.first = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    next = close == std::string::npos ? value.size() : close + 1;
  } else {
    // find answers npos when there is no quote; min turns that into the whole length.
    next = std::min(value.find('"'), value.size());
    out.first = value.substr(0, next);
    // For a value of blanks alone, npos + 1 wraps to 0 and everything is erased, so such a value
    // ends a list like an empty one.
    out.first.erase(out.first.find_last_not_of(" \t") + 1);
  }
  // Anything between the first text and the next quote is ignored: "a" b leaves the second text
  // empty.
  const std::size_t open = value.find('"', next);
  if (open != std::string::npos) {
    const std::size_t close = value.find('"', open + 1);
    out.second = value.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  return out;
}

bool InstallScript::ReadHeader(const std::string& scriptPath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(scriptPath, error) || !ini_.Load(scriptPath)) return false;
  scriptFolder_ = FolderOf(scriptPath);
  // These names are used with backslashes from here on: RunInstallation splits the menu name at
  // them, and registers_ becomes part of a settings key.
  programName_ = ReplaceChar(Value("Header", "ProgramName"), '/', '\\');
  registers_ = ReplaceChar(Value("Header", "Registers"), '/', '\\');
  shortcutMenu_ = ReplaceChar(Value("Header", "ShortcutMenu"), '/', '\\');
  application_ = ReplaceChar(Value("Header", "Application"), '/', '\\');
  return true;
}

// Only records the failure, it stops nothing. The list gets the text through PrintableText,
// standard error gets it as it is.
void InstallScript::Fail(const std::string& text) {
  failures_.push_back(PrintableText(text));
  std::fprintf(stderr, "ovxsetup: %s\n", text.c_str());
}

// The script's own failures come first, then those of the archives in the order they were first
// run. Archives opened merely for a check or a size are left out.
std::vector<std::string> InstallScript::Failures() const {
  std::vector<std::string> all = failures_;
  for (const InstallArchive* archive : archivesRun_) all.insert(all.end(), archive->Failures().begin(), archive->Failures().end());
  return all;
}

InstallArchive& InstallScript::ArchiveNamed(const std::string& path) {
  // An archive that could not be opened is kept too, so that what it refused is reported once.
  for (const auto& archive : archives_)
    if (platform::EqualsNoCase(archive->Path(), path)) return *archive;
  // Held by pointer, so the references given out stay valid when the list grows.
  archives_.push_back(std::make_unique<InstallArchive>());
  archives_.back()->OpenArchive(path);
  return *archives_.back();
}

// Opens the archives on first use; later sections that name the same path get the same object.
std::vector<InstallArchive*> InstallScript::SectionArchives(const std::string& section) {
  std::vector<InstallArchive*> archives;
  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("ArchiveFile", n)));
    if (value.first.empty()) break;
    if (archives.size() < kMaxArchivesPerSection) archives.push_back(&ArchiveNamed(JoinSetupPath(scriptFolder_, value.first)));
  }
  return archives;
}

// Puts each Extract line to each open archive as a run would, but only asks. An archive that did
// not open adds just its own failures.
std::vector<std::string> InstallScript::CheckSection(const std::string& section) {
  DistinctLines refusals;
  const std::vector<InstallArchive*> archives = SectionArchives(section);
  for (const InstallArchive* archive : archives) refusals.Add(archive->Failures());
  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("Extract", n)));
    if (value.first.empty()) break;
    const bool recursive = platform::EqualsNoCase(value.second, "R");
    for (InstallArchive* archive : archives)
      if (archive->IsOpen()) refusals.Add(archive->CheckEntries(value.first, recursive));
  }
  return refusals.Lines();
}

// The last component is the value's name, the rest its key: with registers_ "Suite" and
// "Dirs\Main", the value Main is written under Suite\Dirs below kBrelixKey.
void InstallScript::WriteSetting(const std::string& keyAndValue, const std::string& data) {
  std::string path = std::string(kBrelixKey) + registers_;
  // The separator is added only between two non-empty parts, so no empty key component arises.
  if (!registers_.empty() && !keyAndValue.empty()) path += '\\';
  path += keyAndValue;
  const std::size_t last = path.rfind('\\');
  WriteStoreValue(RegistryRoot::CurrentUser, path.substr(0, last), path.substr(last + 1), data, "the setting");
}

void InstallScript::WriteStoreValue(RegistryRoot root, const std::string& key, const std::string& value,
                                    const std::string& data, const std::string& what) {
  // Cleared first, so that the message cannot quote the reason of some earlier call.
  errno = 0;
  if (platform::RegistryWriteValue(root, key, value, data) != platform::kRegistrySuccess)
    Fail("Cannot write " + what + " " + key + "\\" + value + " in the settings store" + SystemReason(errno) + ".");
}

// Needs a non-empty menuGroup_, which both callers check. Only an answer of 1 is logged and only a
// negative one is reported, with the reason MakeShortcut gives.
void InstallScript::MakeMenuEntry(const std::string& folder, const std::string& target, const std::string& linkName,
                                  const std::string& link, const ShortcutOptions& options) {
  std::string reason;
  const int made = MakeShortcut(folder, target, menuGroup_, linkName, FileNameOf(ReplaceChar(target, '\\', '/')), options,
                                &reason);
  if (made == 1)
    LogLine("CreateFile", link);
  else if (made < 0)
    Fail("Cannot write the menu entry " + link + ": " + reason + ".");
}

// Does nothing while no log is open, so callers need not ask, and an installation without a log
// still runs.
void InstallScript::LogLine(const char* kind, const std::string& text) {
  errno = 0;
  if (log_.IsOpen() && !log_.Add(kind, text))
    Fail("Cannot record \"" + std::string(kind) + " " + text + "\" in the uninstall log " + log_.Path() + SystemReason(errno) + ".");
}

// Answers the sum of CollectEntries for kSize, otherwise the number of extractions that answered
// 1. Files are extracted before the shortcuts are made, because ProgramIcon finds an icon only
// once it is on disk.
std::uint64_t InstallScript::RunScriptSection(const std::string& section, ScriptMode mode, const std::string& folder) {
  std::uint64_t result = 0;
  const std::vector<InstallArchive*> archives = SectionArchives(section);
  // Asking for a size does not count as a run, so Failures leaves these archives out.
  if (mode != ScriptMode::kSize)
    for (const InstallArchive* archive : archives)
      if (std::find(archivesRun_.begin(), archivesRun_.end(), archive) == archivesRun_.end()) archivesRun_.push_back(archive);
  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("Extract", n)));
    if (value.first.empty()) break;
    const bool recursive = platform::EqualsNoCase(value.second, "R");
    for (InstallArchive* archive : archives) {
      if (!archive->IsOpen()) continue;  // a missing archive is passed over
      archive->SetProgress(progress_);
      // The log already lies open in the uninstall folder, which the Uninstall section extracts
      // into; this tells the archive which file that is.
      archive->SetKeptFile(log_.Identity());
      if (mode == ScriptMode::kSize) {
        result += archive->CollectEntries(true, value.first, recursive);
        continue;
      }
      // Only components keep the folders stored in the archive.
      const bool keepFolders = mode == ScriptMode::kInstall;
      // Files extracted for the System section are not logged.
      CUninstallLog* log = mode == ScriptMode::kSystem || !log_.IsOpen() ? nullptr : &log_;
      // An archive may still name a file from an earlier section. Comparing before and after keeps
      // that file from being taken for the uninstaller when this extraction writes nothing; of
      // several files written, the last one counts.
      const std::string before = archive->LastWritten();
      if (archive->ExtractEntries(value.first, folder, keepFolders, recursive, log) == 1) ++result;
      if (mode == ScriptMode::kUninstall && archive->LastWritten() != before) uninstaller_ = archive->LastWritten();
    }
  }
  // Everything below writes, so a size request ends here.
  if (mode == ScriptMode::kSize) return result;

  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("MakeShortCut", n)));
    if (value.first.empty()) break;
    if (menuGroup_.empty()) continue;
    // The ending is added before the check, so the name checked is the name of the file made.
    const auto link = ResolveUnder(menuGroup_, value.second + ".desktop");
    if (!link) {
      Fail("The shortcut name \"" + value.second + "\" is not a plain name inside the menu folder.");
      continue;
    }
    // A shortcut starts what it names, so it may only name a file of the section's folder.
    if (!ResolveUnder(folder, value.first)) {
      Fail("The shortcut target \"" + value.first + "\" is not a plain name inside " + folder + ".");
      continue;
    }
    MakeMenuEntry(folder, value.first, ReplaceChar(value.second, '\\', '/') + ".desktop", *link,
                  ShortcutOptions{{}, ProgramIcon(), true});
  }
  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("VirtualFile", n)));
    if (value.first.empty()) break;
    // The uninstaller deletes what is logged here, so it must name a file inside the section's folder.
    if (const auto file = ResolveUnder(folder, value.first))
      LogLine("CreateFile", *file);
    else
      Fail("The file \"" + value.first + "\" is not a plain name inside " + folder + ".");
  }
  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("WriteFileNameReg", n)));
    if (value.first.empty()) break;
    // WriteFileNameReg stores a path inside the section's folder, WriteReg below stores its text
    // without one.
    WriteSetting(value.first, JoinSetupPath(folder, value.second));
  }
  for (int n = 0;; ++n) {
    const ScriptValue value = SplitScriptValue(Value(section, NumberedKey("WriteReg", n)));
    if (value.first.empty()) break;
    // Undoes the backslashes of SplitScriptValue; a backslash written in the script becomes a
    // slash too.
    WriteSetting(value.first, ReplaceChar(value.second, '\\', '/'));
  }
  return result;
}

// Empty until RunInstallation has accepted a folder, and when the header names no application.
std::string InstallScript::InstalledProgram() const {
  return application_.empty() || installFolder_.empty() ? std::string() : JoinSetupPath(installFolder_, application_);
}

// The icon is the program's path with .png added, such as programs/suite.png for programs/suite.
// Shortcuts made before that file is extracted get none.
std::string InstallScript::ProgramIcon() const {
  const std::string program = InstalledProgram();
  if (program.empty()) return {};
  const std::string icon = program + ".png";
  std::error_code error;
  return std::filesystem::is_regular_file(icon, error) ? icon : std::string();
}

// Answers 1 even when steps failed; Failures tells how it went. Components run in the order given.
int InstallScript::RunInstallation(const std::vector<std::string>& components, const std::string& installFolder,
                                   InstallProgress progress) {
  progress_ = std::move(progress);
  uninstaller_.clear();
  std::error_code error;
  // Menu entries, log and settings are read later from other working folders, so the path is made
  // absolute: Apps/../Suite started in /home/u becomes /home/u/Suite.
  const std::string folder = std::filesystem::absolute(installFolder, error).lexically_normal().string();
  installFolder_.clear();
  // installFolder_ is still empty here, so after a refusal InstalledProgram names no program.
  if (installFolder.empty() || error || HoldsLineBreak(folder)) {
    Fail("The install folder \"" + installFolder + "\" cannot be used.");
    return 1;
  }
  installFolder_ = folder;

  // The menu group is replaced as a whole, so it must be a folder inside the suite's menu folder.
  const std::string menuBase = JoinSetupPath(ApplicationsFolder(), "Brelix");
  // Stays so when the header names no menu; shortcuts then go straight into this folder, which is
  // not replaced.
  menuGroup_ = menuBase;
  // The folders this run makes above the menu group, the uninstall folder and the install folder; the
  // uninstaller removes them again once they are empty.
  std::vector<std::string> createdParents;
  const auto noteParents = [&createdParents](const std::vector<std::string>& parents) {
    for (const std::string& parent : parents)
      if (std::find(createdParents.begin(), createdParents.end(), parent) == createdParents.end()) createdParents.push_back(parent);
  };
  if (!shortcutMenu_.empty()) {
    const auto group = ResolveUnder(menuBase, shortcutMenu_);
    if (group) {
      menuGroup_ = *group;
      // Asked before anything is made, since afterwards the parents exist and would not be noted.
      noteParents(MissingParents(menuGroup_));
      DeleteFolderTree(menuGroup_, "", true, true);
      // "Tools\Suite" splits into Tools and Suite, a name without a backslash into an empty parent
      // and itself. The saved menu order of the group goes with its old entries.
      const std::size_t last = shortcutMenu_.rfind('\\');
      const std::string parent = last == std::string::npos ? std::string() : shortcutMenu_.substr(0, last);
      const std::string leaf = shortcutMenu_.substr(last == std::string::npos ? 0 : last + 1);
      platform::RegistryDeleteTree(RegistryRoot::CurrentUser, kMenuOrderKey + parent + (parent.empty() ? "" : "\\") + leaf);
    } else {
      // Empty marks that there is no menu: both places that make entries skip them, and no group
      // is logged.
      menuGroup_.clear();
      Fail("The shortcut menu \"" + shortcutMenu_ + "\" is not a plain folder name; no shortcuts are made.");
    }
  }

  // The uninstall folder is also replaced as a whole; its name doubles as a settings key, so it is one
  // plain component.
  std::string uninstallFolder;
  std::vector<UninstallLogLine> earlierLog;  // of an installation this one replaces
  if (!programName_.empty()) {
    const auto components = PlainComponents(programName_);
    // ResolveUnder is also used for nested names, so the count is checked here: "Tools\Suite" has
    // two components and is refused.
    const auto resolved = components && components->size() == 1
                              ? ResolveUnder(JoinSetupPath(SetupDataFolder(), "Brelix"), programName_)
                              : std::nullopt;
    if (resolved) {
      uninstallFolder = *resolved;
      noteParents(MissingParents(uninstallFolder));
      // Must be read before the next line deletes the folder with the log in it. Without a
      // readable log the list stays empty.
      earlierLog = ReadUninstallLog(JoinSetupPath(uninstallFolder, "uninstall.kst")).value_or(earlierLog);
      DeleteFolderTree(uninstallFolder, "", true, true);
      std::filesystem::create_directories(uninstallFolder, error);
      // Opened before any section runs, so that their files can be logged as they are written.
      if (!log_.Open(JoinSetupPath(uninstallFolder, "uninstall.kst")))
        Fail("Cannot write the uninstall log in " + uninstallFolder + SystemReason(errno) + ".");
    } else {
      Fail("The program name \"" + programName_ + "\" is not a plain name; no uninstall log is made.");
    }
  }

  noteParents(MissingParents(folder));
  // Installing again over an earlier installation keeps the folders that one made above these.
  noteParents(EarlierParents(earlierLog, {menuGroup_, uninstallFolder, folder}));
  // create_directories clears error when it succeeds, so a failure with the uninstall folder is
  // not reported again here.
  if (std::filesystem::create_directories(folder, error); error)
    Fail("Cannot create the install folder " + folder + ": " + error.message() + ".");
  for (const std::string& component : components) RunScriptSection(component, ScriptMode::kInstall, folder);
  if (!uninstallFolder.empty()) RunScriptSection("Uninstall", ScriptMode::kUninstall, uninstallFolder);
  RunScriptSection("System", ScriptMode::kSystem, SetupSystemFolder());

  // The stored command needs both the uninstaller and its log; without either, no uninstall entry
  // is made.
  if (!uninstaller_.empty() && log_.IsOpen()) {
    const std::string displayName = Value("Uninstall", "ProgramName");
    const std::string menuName = SplitScriptValue(Value("Uninstall", "MenuName")).first;
    // QuoteCommandLine joins these two into one line for the settings store, while the menu entry
    // below gets the log path as its option.
    const std::vector<std::string> command = {uninstaller_, log_.Path()};
    const std::string key = std::string(kUninstallKey) + programName_;
    WriteStoreValue(RegistryRoot::LocalMachine, key, "DisplayName", displayName, "the uninstall entry");
    WriteStoreValue(RegistryRoot::LocalMachine, key, "UninstallString", QuoteCommandLine(command), "the uninstall entry");
    const auto link = menuGroup_.empty() || menuName.empty() ? std::nullopt : ResolveUnder(menuGroup_, menuName + ".desktop");
    if (link)
      MakeMenuEntry(FolderOf(uninstaller_), FileNameOf(uninstaller_), ReplaceChar(menuName, '\\', '/') + ".desktop", *link,
                    ShortcutOptions{{log_.Path()}, ProgramIcon(), false});
  }

  // Logged after the sections have logged their files. The menu group and the install folder are
  // logged even if they existed before; their parents only when this run or an earlier one made
  // them.
  if (!menuGroup_.empty()) LogLine("CreateDir", menuGroup_);
  LogLine("CreateDir", folder);
  for (const std::string& parent : createdParents) LogLine("CreateDir", parent);
  if (!registers_.empty()) LogLine("CreateReg", registers_);
  LogLine("CreateUIReg", programName_);
  if (!programName_.empty()) {
    const std::string program = JoinSetupPath(folder, application_);
    // Stored under the program's name, so installing again replaces the record.
    WriteStoreValue(RegistryRoot::CurrentUser, kInstalledProgramsKey, programName_, program,
                    "the record of the installed program");
    LogLine("DataType", program);
  }
  errno = 0;
  // Comes after the last LogLine, and its failure is the last one the run can report.
  if (log_.IsOpen() && !log_.Close()) Fail("Cannot write the uninstall log " + log_.Path() + " whole" + SystemReason(errno) + ".");
  return 1;
}
