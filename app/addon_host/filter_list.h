// The host's library layer for filter plug-ins: one loaded plug-in library checked to be a plug-in of this
// host (CFilterPlugin), the list of filters read from plug-ins (CFilterList) and the last error of the
// plug-in host. The module manager reads plug-ins in probe mode (the library is freed again, the record
// copies stay); the Filters dialog loads one for real and runs its filters.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/filter_plugin.h"
#include "platform/dynamic_library.h"

inline constexpr const char* kPluginErrorCaption = "Ripplo X - Error";
// A list holds at most this many filters.
inline constexpr int kMaxListedFilters = 255;

// Records the last failure of the plug-in host (copies of both texts); answers 0.
int SetPluginError(const std::string& text, const std::string& caption);
const std::string& PluginErrorText();
const std::string& PluginErrorCaption();

class CFilterPlugin {
 public:
  CFilterPlugin() = default;
  ~CFilterPlugin() { Unload(); }
  CFilterPlugin(const CFilterPlugin&) = delete;
  CFilterPlugin& operator=(const CFilterPlugin&) = delete;

  // 1 loaded; 0 with the reason in the error record.
  int Load(const std::string& path);
  // Frees the plug-in's filter records when they were asked for, then the library.
  void Unload();
  bool IsLoaded() const { return library_.IsOpen(); }
  // 1 with the export's address (null when absent); 0 with null when no library is loaded.
  int GetProc(const char* name, void** out);
  // 1 when the library answers this host's identification text and lists the host id.
  int CheckHost(uint32_t hostId);
  // The plug-in's name; null when the identity check fails.
  const char* GetName();
  // The filter entry; null when absent or not loaded.
  RipploFilterEntryProc FilterEntry();
  // Remembers that the plug-in built its records, so that Unload lets it free them.
  void SetRecordsListed() { listed_ = true; }

 private:
  const PluginInfo* Identify();

  platform::DynamicLibrary library_;
  bool listed_ = false;
};

// Frees a host copy's parameter, option and mask blocks (the mask picture only when asked); 1.
int FreeFilterRecordCopy(FilterRecord* record, bool freeMaskPicture);

class CFilterList {
 public:
  CFilterList() = default;
  ~CFilterList() { Free(); }
  CFilterList(const CFilterList&) = delete;
  CFilterList& operator=(const CFilterList&) = delete;

  // Reads the filters of the plug-in file. Not probe: the library stays loaded for running them. 1 or 0
  // (the reason in the error record; whatever this call loaded is freed again).
  int Load(const std::string& path, bool probe);
  // Appends a host copy of a plug-in record; the new count, 0 when the list is full or memory runs out.
  int Append(const FilterRecord& record, const std::string& path, std::shared_ptr<CFilterPlugin> plugin);
  // The host's copy; null outside 0..count-1.
  FilterRecord* GetRecord(int index) const;
  // The loaded plug-in of the filter; null in probe mode or outside the list.
  CFilterPlugin* GetPlugin(int index) const;
  int Count() const { return static_cast<int>(records_.size()); }
  // Unloads every plug-in once and frees every record copy (mask pictures stay).
  void Free();

 private:
  struct RecordDeleter {
    void operator()(FilterRecord* record) const {
      FreeFilterRecordCopy(record, false);
      delete record;
    }
  };
  std::vector<std::unique_ptr<FilterRecord, RecordDeleter>> records_;
  std::vector<std::shared_ptr<CFilterPlugin>> plugins_;
};

struct ProbedFilter {
  std::string name;
  std::string family;  // the plug-in's name as its filters give it
};

// The filters of the plug-in file read in probe mode, in the plug-in's order; nothing when the file is no
// plug-in of this host or does not answer its filter list.
std::optional<std::vector<ProbedFilter>> ProbeFilterPlugin(const std::string& path);
