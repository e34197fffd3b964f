// The two exported entries of a filter plug-in: identification and information record, then the filter
// table's register, list, run and free codes.
#include <cstring>

#include "include/addon_export.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/frame/filter_table.h"

OVX_EXPORT int Ripplo_Filter_Plugin_Entry(int code, int argument, void* block);

namespace {

const uint32_t kHostIds[] = {kRipploHostId, 0};

const PluginExtension kExtension = {"Ripplo Plug-ins Extension", 0, kFilterPluginIdentity.registerFilters, 0};

// Built when the library is loaded, before any entry can be called.
PluginInfo InitPluginInfo() {
  return PluginInfo{{1, 48, 0, 4, 8, 16}, kFilterPluginIdentity.name, kFilterPluginIdentity.version, kHostIds,
                    &kExtension, nullptr, Ripplo_Filter_Plugin_Entry};
}
const PluginInfo g_pluginInfo = InitPluginInfo();

int RunFilter(const FilterRequest* request) {
  CFilterTable& table = FilterTable();
  if (!request || !request->run || !request->run->record) return 0;
  FilterRun* run = request->run;
  const int index = table.FindRun(run->index, run->record->name);
  if (index < 0) return 0;
  run->index = static_cast<uint32_t>(index);
  const FilterRunProc routine = table.Run(index);
  return routine ? routine(run->params) : 0;
}

}  // namespace

OVX_EXPORT int Brelix_Plugin_Entry(int code, int argument, void* out) {
  switch (code) {
    case 1:
      if (!out) return 0;
      std::memcpy(out, RIPPLO_PLUGIN_IDENTITY, sizeof RIPPLO_PLUGIN_IDENTITY);
      return 1;
    case 2:
      if (!out) return 0;
      *static_cast<const PluginInfo**>(out) = &g_pluginInfo;
      return 1;
    default:
      return g_pluginInfo.otherEntry ? g_pluginInfo.otherEntry(code, argument, out) : 0;
  }
}

OVX_EXPORT int Ripplo_Filter_Plugin_Entry(int code, int, void* block) {
  CFilterTable& table = FilterTable();
  // The block is the current request only for the length of this call.
  struct CurrentBlock {
    CFilterTable& table;
    ~CurrentBlock() { table.SetCurrentBlock(nullptr); }
  } current{table};
  table.SetCurrentBlock(block);
  try {
    switch (code) {
      case kFilterListRegister:
        // A second registration replaces the table instead of leaking the first.
        table.Clear();
        if (kExtension.registerFilters) kExtension.registerFilters();
        return 1;
      case kFilterListFill: {
        if (!block) return 0;
        FilterList* list = *static_cast<FilterList**>(block);
        if (!list) return 0;
        list->count = table.Count();
        list->records = table.Records();
        return 1;
      }
      case kFilterListRun:
        return RunFilter(static_cast<const FilterRequest*>(block));
      case kFilterListFree:
        table.Clear();
        return 1;
      default:
        return 0;
    }
  } catch (...) {
    // Nothing may cross the entry; the host takes 0 as a call that did not succeed.
    return 0;
  }
}
