// The host's add-ons as one list of module records, each standing for one file: an extension module
// (a library exporting `ovxHeaderBloc`), a filter plug-in seen as a module (its filters become commands
// of kind 6) or a companion program (one command of kind 4). A record copies the module's header and
// command table and exposes each command as a CModuleCommand. Libraries load on demand with a reference
// count; with the option KeepPluginsInMem they stay loaded from registration to exit. Libraries are
// loaded by absolute path and stay mapped once loaded, so each module's init starts its own state anew.
#pragma once

#include <mutex>

#include <QIcon>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/module_header.h"
#include "picture/registry.h"
#include "platform/dynamic_library.h"

class ModuleRecord;

// Registry lists of the add-ons, under the product key; each sub-key holds "Plug-in File".
inline constexpr const char* kPluginsList = "Plug-ins";
inline constexpr const char* kBrushLibList = "BrushLib";
inline constexpr const char* kApplicationsList = "Applications";
inline constexpr const char* kPluginFileValue = "Plug-in File";

// One command of a record, run with a HostCall.
class CModuleCommand {
 public:
  CModuleCommand(ModuleRecord* owner, const ModuleCommand& entry);
  virtual ~CModuleCommand() = default;
  CModuleCommand(const CModuleCommand&) = delete;
  CModuleCommand& operator=(const CModuleCommand&) = delete;

  // Kinds 1, 2, 3 and 5 load the module, call the entry and release it; kind 4 starts the program; any
  // other kind, and a command the module no longer has, answers 0. A path a saver leaves in the call's
  // strings is copied before the module is released: it stays valid until the command runs again.
  virtual int Run(HostCall* call);
  int LoadModule();
  int ReleaseModule();

  ModuleRecord* Owner() const { return owner_; }
  // The copy of the module's entry; null once the module's table no longer has this command.
  const ModuleCommand* Entry() const { return dead_ ? nullptr : &entry_; }
  const std::string& Text() const { return text_; }
  uint32_t Kind() const { return dead_ ? 0 : entry_.kind; }
  uint32_t Param() const { return entry_.param; }
  // The program a kind-4 command starts.
  const std::string& ProgramPath() const { return programPath_; }

  // Takes a fresh copy of the module's entry; MarkDead when the module's table has no entry here.
  void Refresh(const ModuleCommand& entry);
  void MarkDead() { dead_ = true; }
  void SetProgramPath(const std::string& path) { programPath_ = path; }

 private:
  ModuleRecord* owner_;
  std::string text_;
  ModuleCommand entry_;
  bool dead_ = false;
  std::string programPath_;
  std::string returnedPath_;
};

// The host's copy of a module header with its own texts.
struct ModuleHeaderCopy {
  ModuleHeader header = {};
  std::string name;
  std::string description;
};

class ModuleRecord {
 public:
  ModuleRecord() = default;
  ~ModuleRecord() { Free(); }
  ModuleRecord(const ModuleRecord&) = delete;
  ModuleRecord& operator=(const ModuleRecord&) = delete;

  // Fills the record from a file: a program file gives one kind-4 command named `text`; a library is
  // read as an extension module, else as a filter plug-in. 0 when the file is missing or neither.
  int Open(const std::string& filePath, const std::string& text);
  int ReadHeader(const std::string& filePath);
  int ReadFilterPlugin(const std::string& filePath);
  // Takes a reference, loading the library (and running init) when it is not loaded. A load that fails
  // gives its reference back. 1 loaded, 0 failed.
  int Load();
  // Gives a reference back; the last one runs exit and unloads. 0 when nothing was loaded.
  int Release();
  // Unloads (with exit) and drops everything the record holds.
  void Free();

  int HasCommandKind(uint32_t kind) const;
  // The first command of the kind at or after `index`, which is set to its position; null when none.
  CModuleCommand* FindCommand(uint32_t kind, int& index) const;
  // The header's name; empty without a header.
  std::string Name() const { return header ? header->name : std::string(); }

  platform::DynamicLibrary library;
  int32_t refCount = 0;
  bool isFilterPlugin = false;
  std::vector<std::unique_ptr<CModuleCommand>> commands;
  std::string path;
  std::unique_ptr<ModuleHeaderCopy> header;
  QIcon icon;  // set by the explorer for records listed under Filters

 private:
  void CopyHeader(const ModuleHeader& source);
  // The library's header; null when it exports none.
  const ModuleHeader* ExportedHeader();
};

// The records in registration order; they live until FreeModuleList.
std::vector<std::unique_ptr<ModuleRecord>>& ModuleList();
void FreeModuleList();

// The name of the add-on in the file: a filter plug-in's family, an extension module's or a brush
// library's header name (isBrush tells the last). Nothing when the file is no add-on or the name is empty.
std::optional<std::string> ReadModuleName(const std::string& filePath, bool* isBrush = nullptr);
// Adds a record for the file unless a module of its name is listed already. 1 when the file is listed
// now, 0 when it could not be opened.
int AddModuleRecord(const std::string& filePath, const std::string& text);
// Adds a record for every entry of one registry list ("Plug-ins", "Applications"); 1.
int LoadModuleList(RegistryRoot root, const std::string& listKeyPath);
// Reads the two lists of the program at start-up, plug-ins first.
void LoadProgramModuleLists();
// 1 when the command belongs to a record of the list.
int IsModuleCommand(const CModuleCommand* command);
// Take and give back one reference on every record with a loader command, around a search of the loaders.
// Held around every module load, release and command call: the catalog's and the file preview's workers
// load pictures through the loader modules while the user-interface thread may call modules too, and a
// module keeps one current call record.
std::recursive_mutex& ModuleCallMutex();
void LoadLoaderModules();
void ReleaseLoaderModules();

// A file that stands for a companion program rather than a library: ".exe" (any case), or a file without
// an extension that the user may run.
bool IsProgramFile(const std::string& filePath);

void WritePluginEntry(const char* name, const std::string& filePath);
void WriteBrushLibEntry(const char* name, const std::string& filePath);
void WriteApplicationEntry(const char* name, const std::string& filePath);
