/*
 * Keeps the process-wide list of add-on records and runs their commands. Registration opens a
 * file, copies its header and command table into a record and, unless modules are kept in memory,
 * closes the library again. Running a command then loads the library through the record's
 * reference count, refreshes the copies, calls the entry and gives the reference back; the last
 * reference runs exit and closes. Load, Release and the command call share one recursive mutex,
 * because Run holds it while it calls the other two.
 */
#include "app/addon_host/module_manager.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <optional>

#include "app/addon_host/filter_list.h"
#include "app/desktop/shell_integration.h"
#include "picture/file_helpers.h"
#include "picture/options.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "picture/settings.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "platform/text_case.h"

namespace {

constexpr const char* kHeaderExport = "ovxHeaderBloc";
constexpr const char* kBrushHeaderExport = "ovxBrushHeaderBloc";

// Asked at registration alone. Load and Release do not look at the option: the extra reference
// that Open leaves is what keeps a module loaded.
bool KeepModulesLoaded() { return AppliedOptions().KeepPluginsInMem != 0; }

// A std::string must not be built from a null pointer, so a missing text becomes an empty one.
std::string NameText(const char* text) { return text != nullptr ? text : std::string(); }

void WriteListEntry(const char* list, const char* name, const std::string& filePath) {
  // A name gives a sub-key: list "Plug-ins" and name "A" write to "Plug-ins\A". A null name writes
  // to the list's own key.
  const std::string section = name != nullptr ? std::string(list) + "\\" + name : std::string(list);
  WriteSettingString(section, kPluginFileValue, filePath);
}

}  // namespace

std::recursive_mutex& ModuleCallMutex() {
  // Recursive, since Run holds it across Load and Release, which lock it again on the same thread.
  static std::recursive_mutex mutex;
  return mutex;
}

// ---- CModuleCommand

CModuleCommand::CModuleCommand(ModuleRecord* owner, const ModuleCommand& entry) : owner_(owner) { Refresh(entry); }

// Also brings a dead command back, when a later load finds an entry at its position again.
void CModuleCommand::Refresh(const ModuleCommand& entry) {
  text_ = NameText(entry.text);
  entry_ = entry;
  // The copied entry still points at the module's text, which goes away with the library; from
  // here on it points at the command's own string.
  entry_.text = text_.c_str();
  dead_ = false;
}

int CModuleCommand::LoadModule() { return owner_->Load(); }
int CModuleCommand::ReleaseModule() { return owner_->Release(); }

int CModuleCommand::Run(HostCall* call) {
  // A dead command has kind 0 and a plug-in filter kind 6. Both end in the default branch and
  // answer 0 without a load.
  switch (Kind()) {
    case kCommandLoader:
    case kCommandSaver:
    case kCommandFilter:
    case kCommandGenerator: {
      const std::lock_guard lock(ModuleCallMutex());
      // A failed Load has given its reference back already, so there is nothing to release here.
      if (!owner_->Load()) return 0;
      // The load refreshes the entry: the module as now loaded may no longer have this command.
      if (Entry() == nullptr || entry_.entry == nullptr) {
        owner_->Release();
        return 0;
      }
      // The pointer is remembered, not the text. A path edited in place stays in the caller's
      // buffer and needs no copy; a different pointer means the module handed back a buffer of its
      // own.
      char* const givenPath = call->strings != nullptr ? call->strings->path : nullptr;
      const int result = entry_.entry(call);
      // A picture the module could not make for want of memory comes back on the call's picture.
      if (call->picture != nullptr) {
        if (const std::optional<RefusedPicture> refused = call->picture->TakeCarriedRefusal())
          NoteRefusedPicture(*refused);
      }
      if (call->strings != nullptr && call->strings->path != nullptr && call->strings->path != givenPath) {
        // Must come before Release, which may run the module's exit and unload the memory the path
        // lies in. The copy is replaced when this command next hands back a path.
        returnedPath_ = call->strings->path;
        call->strings->path = returnedPath_.data();
      }
      owner_->Release();
      return result;
    }
    case kCommandProgram:
      // Starts the program without lock or library and does not touch the call, which may
      // therefore be null.
      return StartProgramNoWait(programPath_);
    default:
      return 0;
  }
}

// ---- ModuleRecord

const ModuleHeader* ModuleRecord::ExportedHeader() {
  // The result points into the open library, so callers ask again after a load instead of keeping
  // it.
  return static_cast<const ModuleHeader*>(library.Symbol(kHeaderExport));
}

void ModuleRecord::CopyHeader(const ModuleHeader& source) {
  auto copy = std::make_unique<ModuleHeaderCopy>();
  // Copies the pointers as they are. The two texts are replaced below, but commands, init and exit
  // still lead into the library, which is why Load and Release use the exported header and not
  // this copy.
  copy->header = source;
  copy->name = NameText(source.name);
  copy->description = NameText(source.description);
  copy->header.name = copy->name.c_str();
  copy->header.description = copy->description.c_str();
  header = std::move(copy);
}

int ModuleRecord::Open(const std::string& filePath, const std::string& text) {
  if (!FileExists(filePath)) return 0;
  if (IsProgramFile(filePath)) {
    const ModuleCommand entry = {text.c_str(), kCommandProgram, nullptr, 0};
    commands.push_back(std::make_unique<CModuleCommand>(this, entry));
    // The record's own path stays empty for a program, so a Load on it fails at once; the file is
    // known to the command alone.
    commands.back()->SetProgramPath(filePath);
    return 1;
  }
  if (!library.Open(filePath, true)) return 0;
  // The second reading is tried only when the library exports no module header.
  const int result = ReadHeader(filePath) || ReadFilterPlugin(filePath);
  if (!result || !KeepModulesLoaded()) library.Close();
  // A kept module starts with one reference, so a run takes the count from 1 to 2 and back to 1
  // and never reaches exit. Without the option no init has run, so the plain Close above needs no
  // exit.
  refCount = result && KeepModulesLoaded() ? 1 : 0;
  return result;
}

int ModuleRecord::ReadHeader(const std::string& filePath) {
  const ModuleHeader* exported = ExportedHeader();
  if (exported == nullptr) return 0;
  // A kept library stays open, and Load skips init for an open library, so init has to run here.
  if (KeepModulesLoaded() && exported->init != nullptr) exported->init();
  CopyHeader(*exported);
  commands.clear();
  if (exported->commands != nullptr) {
    // The table ends at the entry whose text is null.
    for (const ModuleCommand* entry = exported->commands; entry->text != nullptr; ++entry)
      commands.push_back(std::make_unique<CModuleCommand>(this, *entry));
  }
  path = filePath;
  isFilterPlugin = false;
  return 1;
}

int ModuleRecord::ReadFilterPlugin(const std::string& filePath) {
  const auto filters = ProbeFilterPlugin(filePath);
  // A plug-in with an empty filter list still counts as read; it gives a record without commands
  // or name.
  if (!filters) return 0;
  path = filePath;
  ModuleHeader zero = {};
  CopyHeader(zero);
  header->name = filters->empty() ? std::string() : filters->front().family;
  // The string was assigned after CopyHeader took its address, and its buffer may have moved.
  header->header.name = header->name.c_str();
  isFilterPlugin = true;
  commands.clear();
  for (size_t i = 0; i < filters->size(); ++i) {
    // The parameter is the filter's position in the plug-in, so the second filter gets 1. There is
    // no entry to call.
    const ModuleCommand entry = {(*filters)[i].name.c_str(), kCommandPluginFilter, nullptr,
                                 static_cast<uint32_t>(i)};
    commands.push_back(std::make_unique<CModuleCommand>(this, entry));
  }
  return 1;
}

int ModuleRecord::Load() {
  const std::lock_guard lock(ModuleCallMutex());
  // Counted before the library is opened, so each failing path below has to take it back.
  ++refCount;
  // Another holder has it open already: init does not run a second time and the commands are not
  // refreshed.
  if (library.IsOpen()) return 1;
  if (path.empty() || !library.Open(path, true)) {
    --refCount;
    return 0;
  }
  if (isFilterPlugin) return 1;
  const ModuleHeader* exported = ExportedHeader();
  if (exported == nullptr) {
    library.Close();
    --refCount;
    return 0;
  }
  CopyHeader(*exported);
  // The commands stay the same objects; those the module's table still has follow it as now loaded,
  // the others answer 0 from now on.
  size_t index = 0;
  if (exported->commands != nullptr) {
    // Matched by position, not by text. With four commands and a table of two, 0 and 1 are
    // refreshed and 2 and 3 go dead; with a table of five, the fifth is not added.
    for (; index < commands.size() && exported->commands[index].text != nullptr; ++index)
      commands[index]->Refresh(exported->commands[index]);
  }
  for (; index < commands.size(); ++index) commands[index]->MarkDead();
  if (exported->init != nullptr) exported->init();
  return 1;
}

int ModuleRecord::Release() {
  const std::lock_guard lock(ModuleCallMutex());
  // Stops at 0, so a Release that follows a failed Load does not push the count below it.
  if (refCount > 0) --refCount;
  if (refCount >= 1) return 1;
  if (!library.IsOpen()) return 0;
  if (!isFilterPlugin) {
    if (const ModuleHeader* exported = ExportedHeader(); exported != nullptr && exported->exit != nullptr)
      exported->exit();
  }
  library.Close();
  return 1;
}

void ModuleRecord::Free() {
  if (library.IsOpen()) {
    // Whatever references are still out, setting the count to 1 makes this one Release run exit
    // and close the library.
    refCount = 1;
    Release();
  }
  header.reset();
  // Destroys the command objects, so pointers handed out earlier end here. The destructor's later
  // Free then finds nothing open.
  commands.clear();
  path.clear();
  refCount = 0;
}

int ModuleRecord::HasCommandKind(uint32_t kind) const {
  for (const auto& command : commands) {
    // Dead commands report kind 0 and so do not count for their former kind.
    if (command->Kind() == kind) return 1;
  }
  return 0;
}

CModuleCommand* ModuleRecord::FindCommand(uint32_t kind, int& index) const {
  // A negative index starts at 0, and without a match the index is left alone. To go on after a
  // hit, pass its position plus one.
  for (int i = index < 0 ? 0 : index; i < static_cast<int>(commands.size()); ++i) {
    if (commands[i]->Kind() == kind) {
      index = i;
      return commands[i].get();
    }
  }
  return nullptr;
}

// ---- The list

std::vector<std::unique_ptr<ModuleRecord>>& ModuleList() {
  static std::vector<std::unique_ptr<ModuleRecord>> list;
  return list;
}

void FreeModuleList() {
  for (auto& record : ModuleList()) record->Free();
  ModuleList().clear();
}

bool IsProgramFile(const std::string& filePath) {
  const std::string name = FindFileName(filePath);
  // With a dot in the name the extension alone decides: "tool.exe" is a program even without the
  // execute permission, "tool.sh" is not one with it.
  if (name.find('.') != std::string::npos) return platform::EqualsNoCase(FindFileExtension(name), "exe");
  return ::access(filePath.c_str(), X_OK) == 0;
}

std::optional<std::string> ReadModuleName(const std::string& filePath, bool* isBrush) {
  if (isBrush != nullptr) *isBrush = false;
  std::string name;
  // The name is copied out before the library goes out of scope, and no init runs for it.
  if (const auto filters = ProbeFilterPlugin(filePath)) {
    if (!filters->empty()) name = filters->front().family;
  } else {
    platform::DynamicLibrary library;
    if (!library.Open(filePath, true)) return std::nullopt;
    if (const auto* header = static_cast<const ModuleHeader*>(library.Symbol(kHeaderExport))) {
      name = NameText(header->name);
    } else if (const auto* brushes = static_cast<const ModuleHeader*>(library.Symbol(kBrushHeaderExport))) {
      if (isBrush != nullptr) *isBrush = true;
      name = NameText(brushes->name);
    }
  }
  if (name.empty()) return std::nullopt;
  return name;
}

int AddModuleRecord(const std::string& filePath, const std::string& text) {
  if (!IsProgramFile(filePath)) {
    // When no name can be read, the file still goes on to Open, which decides. A brush library has
    // a name here but no module header, so Open turns it down.
    if (const auto name = ReadModuleName(filePath)) {
      for (const auto& record : ModuleList()) {
        // Answers 1 though nothing is added: the module registered first keeps its place.
        if (record->header && record->header->name == *name) return 1;
      }
    }
  }
  auto record = std::make_unique<ModuleRecord>();
  if (!record->Open(filePath, text)) return 0;
  ModuleList().push_back(std::move(record));
  return 1;
}

int LoadModuleList(RegistryRoot root, const std::string& listKeyPath) {
  std::string key = listKeyPath;
  if (!key.empty() && key.back() != '\\') key += '\\';
  for (const std::string& sub : platform::RegistrySubKeys(root, platform::NormaliseKeyPath(key))) {
    std::string file = ReadRegistryString(root, key + sub + "\\", kPluginFileValue, "");
    if (file.empty()) continue;
    ExpandProductDir(file);
    // The result is ignored, so one entry that cannot be opened does not stop the others. The
    // sub-key's name becomes the command text of a program.
    AddModuleRecord(platform::ToPosixSeparators(file), sub);
  }
  return 1;
}

void LoadProgramModuleLists() {
  LoadModuleList(RegistryRoot::CurrentUser, SettingSectionPath(kPluginsList));
  LoadModuleList(RegistryRoot::CurrentUser, SettingSectionPath(kApplicationsList));
}

int IsModuleCommand(const CModuleCommand* command) {
  if (command == nullptr) return 0;
  for (const auto& record : ModuleList()) {
    for (const auto& own : record->commands) {
      // Compares addresses without reading through the pointer, so it can be asked about a command
      // whose record has gone.
      if (own.get() == command) return 1;
    }
  }
  return 0;
}

void LoadLoaderModules() {
  for (auto& record : ModuleList()) {
    // A module that fails to load keeps no reference, and the matching Release then leaves its
    // count at 0.
    if (record->HasCommandKind(kCommandLoader)) record->Load();
  }
}

void ReleaseLoaderModules() {
  for (auto& record : ModuleList()) {
    if (record->HasCommandKind(kCommandLoader)) record->Release();
  }
}

void WritePluginEntry(const char* name, const std::string& filePath) { WriteListEntry(kPluginsList, name, filePath); }
void WriteBrushLibEntry(const char* name, const std::string& filePath) {
  WriteListEntry(kBrushLibList, name, filePath);
}
void WriteApplicationEntry(const char* name, const std::string& filePath) {
  WriteListEntry(kApplicationsList, name, filePath);
}
