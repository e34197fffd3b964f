/*
 * Loads a library just long enough to copy out the names of its filters. The plug-in is first
 * asked for its identity text and then for its info record, and both must match this host before
 * the filter entry is looked up. That entry is then called in the order register, fill, free. A
 * failed check gives no value, while an accepted plug-in without records gives an empty vector.
 */
#include "app/filter_plugin_probe.h"

#include <cstring>

#include "include/filter_plugin.h"
#include "platform/dynamic_library.h"

namespace {

// The text of a fixed buffer, which a plug-in may have left without its terminating zero.
std::string BufferText(const char* buffer, size_t size) { return std::string(buffer, strnlen(buffer, size)); }

// A zero ends the id list, so a hostId of 0 never matches.
bool ListsHost(const PluginInfo* info, uint32_t hostId) {
  if (info == nullptr || info->hostIds == nullptr) return false;
  for (const uint32_t* id = info->hostIds; *id != 0; ++id) {
    if (*id == hostId) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<ProbedFilter>> ProbeFilterPlugin(const std::string& path) {
  platform::DynamicLibrary library;
  if (!library.Open(path, true)) return std::nullopt;
  auto identify = library.GetFunction<BrelixPluginEntryProc>("Brelix_Plugin_Entry");
  if (identify == nullptr) return std::nullopt;
  char identity[kPluginIdentifySize] = {};
  identify(1, 0, identity);
  if (BufferText(identity, sizeof identity) != RIPPLO_PLUGIN_IDENTITY) return std::nullopt;
  const PluginInfo* info = nullptr;
  identify(2, 0, &info);
  if (!ListsHost(info, kRipploHostId)) return std::nullopt;
  auto filters = library.GetFunction<RipploFilterEntryProc>("Ripplo_Filter_Plugin_Entry");
  if (filters == nullptr) return std::nullopt;

  FilterList list = {};
  FilterList* holder = &list;
  filters(kFilterListRegister, 0, nullptr);
  filters(kFilterListFill, 0, &holder);
  std::vector<ProbedFilter> names;
  if (list.records != nullptr) {
    // A count of 300 is read as 255; a negative count reads nothing.
    const int count = list.count < kMaxProbedFilters ? list.count : kMaxProbedFilters;
    for (int i = 0; i < count; ++i) {
      const FilterRecord& record = list.records[i];
      // The texts are copied here, before the free call below ends the use of the records.
      names.push_back({BufferText(record.name, kFilterTextSize), BufferText(record.family, kFilterTextSize)});
    }
  }
  filters(kFilterListFree, 0, nullptr);
  return names;
}
