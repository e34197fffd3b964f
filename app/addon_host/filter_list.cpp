/*
 * Opens filter plug-in libraries, checks that they accept this host and keeps host copies of the
 * filter records they hand out. CFilterList::Load drives the sequence: open the library, check
 * identity and host id, find the filter entry, have the list registered and filled, then copy each
 * record. Outside probe mode the list shares ownership of the plug-in, so it stays loaded while
 * its filters are listed. A failed Load leaves its reason in one error record for the whole
 * process.
 */
#include "app/addon_host/filter_list.h"

#include <cstdio>
#include <cstring>

#include "app/addon_host/filter_records.h"
#include "picture/file_helpers.h"

namespace {

struct PluginError {
  std::string text;
  std::string caption;
};

// A later success does not clear the record, so the texts say something only right after a call
// that answered 0.
PluginError& LastError() {
  static PluginError error;
  return error;
}

// "%s" of a message with the path put in.
std::string WithPath(const char* format, const std::string& path) {
  std::string text(format);
  // The format must contain %s, or replace throws; the path goes in as plain text, so a % in it
  // has no effect.
  text.replace(text.find("%s"), 2, path);
  return text;
}

// The text of a fixed buffer, which a plug-in may have left without its terminating zero.
std::string BufferText(const char* buffer, size_t size) { return std::string(buffer, strnlen(buffer, size)); }

}  // namespace

int SetPluginError(const std::string& text, const std::string& caption) {
  LastError() = {text, caption};
  return 0;
}

const std::string& PluginErrorText() { return LastError().text; }
const std::string& PluginErrorCaption() { return LastError().caption; }

// ---- CFilterPlugin

int CFilterPlugin::Load(const std::string& path) {
  // Opened only to tell an unreadable file from a library that will not load, which has its own
  // message.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
  } else {
    return SetPluginError(WithPath("Cannot open file\n\"%s\".", path), kPluginErrorCaption);
  }
  Unload();
  // Stays mapped: a plug-in's static state may outlive its handle (threads, Qt objects).
  if (!library_.Open(path, true))
    return SetPluginError(WithPath("Cannot access library\n\"%s\".", path), kPluginErrorCaption);
  return 1;
}

void CFilterPlugin::Unload() {
  if (!library_.IsOpen()) return;
  if (listed_) {
    // Has to come before Close, since the entry's code is in the library; clearing the flag
    // afterwards keeps it to one free per listing.
    if (RipploFilterEntryProc entry = FilterEntry()) entry(kFilterListFree, 0, nullptr);
    listed_ = false;
  }
  library_.Close();
}

int CFilterPlugin::GetProc(const char* name, void** out) {
  *out = nullptr;
  if (!library_.IsOpen()) return 0;
  *out = library_.Symbol(name);
  return 1;
}

RipploFilterEntryProc CFilterPlugin::FilterEntry() {
  void* address = nullptr;
  GetProc("Ripplo_Filter_Plugin_Entry", &address);
  return reinterpret_cast<RipploFilterEntryProc>(address);
}

// A handshake in two steps: code 1 fills in the identity text, which must match exactly, then code
// 2 hands over a pointer to the plug-in's info. The result is null when the plug-in does not set
// it.
const PluginInfo* CFilterPlugin::Identify() {
  void* address = nullptr;
  if (!GetProc("Brelix_Plugin_Entry", &address) || address == nullptr) return nullptr;
  auto entry = reinterpret_cast<BrelixPluginEntryProc>(address);
  char identity[kPluginIdentifySize] = {};
  entry(1, 0, identity);
  if (BufferText(identity, sizeof identity) != RIPPLO_PLUGIN_IDENTITY) return nullptr;
  const PluginInfo* info = nullptr;
  entry(2, 0, static_cast<void*>(&info));
  return info;
}

int CFilterPlugin::CheckHost(uint32_t hostId) {
  const PluginInfo* info = Identify();
  if (info == nullptr || info->hostIds == nullptr) return 0;
  // The ids end with a 0; a list that begins with 0 accepts no host.
  for (const uint32_t* id = info->hostIds; *id != 0; ++id) {
    if (*id == hostId) return 1;
  }
  return 0;
}

const char* CFilterPlugin::GetName() {
  const PluginInfo* info = Identify();
  return info == nullptr ? nullptr : info->name;
}

// ---- CFilterList

int CFilterList::Load(const std::string& path, bool probe) {
  if (Count() > kMaxListedFilters)
    return SetPluginError("This program cannot support more than 255 plug-ins", kPluginErrorCaption);
  auto plugin = std::make_shared<CFilterPlugin>();
  if (!plugin->Load(path)) return SetPluginError(WithPath("Error loading\n\"%s\".", path), kPluginErrorCaption);
  if (!plugin->CheckHost(kRipploHostId)) {
    return SetPluginError(
        WithPath("This version of Ripplo cannot recognize\n this type of plug-in \"%s\".", path),
        kPluginErrorCaption);
  }
  RipploFilterEntryProc entry = plugin->FilterEntry();
  if (entry == nullptr) return SetPluginError("Cannot find plug-in init procedure.", kPluginErrorCaption);

  // Zeroed, so a plug-in that leaves it alone counts as one with no filters, and Load still
  // answers 1.
  FilterList block = {};
  FilterList* holder = &block;
  entry(kFilterListRegister, 0, nullptr);
  // From here on Unload asks the plug-in to free its list, even when the fill step yields nothing.
  plugin->SetRecordsListed();
  entry(kFilterListFill, 0, &holder);
  if (block.records != nullptr) {
    for (int i = 0; i < block.count; ++i) {
      // Probe mode passes null, so nothing in the list holds the library. A full list or a failed
      // copy ends the loop, yet what was copied stays and Load answers 1.
      if (!Append(block.records[i], path, probe ? nullptr : plugin)) break;
    }
  }
  // In probe mode the plug-in frees its records and the library goes with the last reference here.
  return 1;
}

int CFilterList::Append(const FilterRecord& record, const std::string& path, std::shared_ptr<CFilterPlugin> plugin) {
  if (Count() >= kMaxListedFilters) return 0;
  auto copy = std::unique_ptr<FilterRecord, RecordDeleter>(new FilterRecord{});
  // On failure the copy's blocks are already freed and nulled, so the deleter frees nothing twice.
  if (!CopyFilterRecord(copy.get(), &record, false, true)) return 0;
  // The name part of the file; a longer one keeps its first 63 bytes (the field is only compared).
  std::snprintf(copy->fileName, sizeof copy->fileName, "%s", FindFileName(path).c_str());
  copy->transparency = 0.0f;
  copy->reservedFloat = 0.0f;
  records_.push_back(std::move(copy));
  // Pushed for every record, null included, so one index serves both vectors.
  plugins_.push_back(std::move(plugin));
  return Count();
}

FilterRecord* CFilterList::GetRecord(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return records_[static_cast<size_t>(index)].get();
}

CFilterPlugin* CFilterList::GetPlugin(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return plugins_[static_cast<size_t>(index)].get();
}

void CFilterList::Free() {
  records_.clear();
  plugins_.clear();
}

std::optional<std::vector<ProbedFilter>> ProbeFilterPlugin(const std::string& path) {
  CFilterList list;
  if (!list.Load(path, true)) return std::nullopt;
  std::vector<ProbedFilter> filters;
  for (int i = 0; i < list.Count(); ++i) {
    const FilterRecord* record = list.GetRecord(i);
    filters.push_back({BufferText(record->name, kFilterTextSize), BufferText(record->family, kFilterTextSize)});
  }
  return filters;
}
