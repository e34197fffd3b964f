// A test filter plug-in with two filters, "Test Invert" and "Test Brighten", recording the calls it gets.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "include/addon_export.h"
#include "include/filter_request.h"
#include "testsupport/addons/call_log.h"

#ifndef TEST_FILTERS_IDENTITY
#define TEST_FILTERS_IDENTITY RIPPLO_PLUGIN_IDENTITY
#endif

// Declared ahead because the plug-in info below stores its address before the body appears.
OVX_EXPORT int Ripplo_Filter_Plugin_Entry(int code, int argument, void* block);

namespace {

constexpr const char* kFamily = "Test Filters";
// Slots per filter in the flat parameter and option arrays: filter 0 has slots 0 to 10, filter 1
// has 11 to 21.
constexpr int kSlots = 11;

struct FilterTable {
  std::vector<FilterRecord> records;
  std::vector<FilterParameter> parameters;  // kSlots per record
  std::vector<FilterOption> options;
  std::vector<FilterMaskInfo> masks;
};
// State shared by the entry codes: register builds it, fill lends pointers into it, run reads it
// and free empties it. The lent pointers hold only until the next register or free.
FilterTable g_table;

void Copy(char* buffer, const char* text) {
  // strncpy adds no terminator when the text fills the space, so the last byte is set by hand;
  // longer text is cut.
  std::strncpy(buffer, text, kFilterTextSize - 1);
  buffer[kFilterTextSize - 1] = '\0';
}

int RegisterFilters() {
  const char* names[] = {"Test Invert", "Test Brighten"};
  constexpr int count = 2;
  // The vectors get their full size before a record takes an address in them, since growing one
  // later could move its elements and leave the records pointing at the old place.
  g_table.records.assign(count, FilterRecord{});
  g_table.parameters.assign(count * kSlots, FilterParameter{});
  g_table.options.assign(count * kSlots, FilterOption{});
  g_table.masks.assign(count, FilterMaskInfo{});
  for (int i = 0; i < count; ++i) {
    FilterRecord& record = g_table.records[i];
    Copy(record.name, names[i]);
    Copy(record.family, kFamily);
    record.index = static_cast<uint32_t>(i);
    // The eleventh slot stays outside both counts.
    record.parameterCount = kSlots - 1;
    record.optionCount = kSlots - 1;
    record.parameters = &g_table.parameters[i * kSlots];
    record.options = &g_table.options[i * kSlots];
    record.mask = &g_table.masks[i];
    // Covers all 11 slots, so an option without a value of its own keeps -1, which differs from
    // the real 0 of "All channels".
    for (int slot = 0; slot < kSlots; ++slot) {
      record.options[slot].value = -1;
      record.options[slot].group = 1;
    }
    Copy(record.helpPage, "plug-ins/test/filters.htm");
    record.helpTopic = 3;
  }
  // Test Brighten: an amount, a width-relative size, a colour; two options of one radio group.
  FilterRecord& brighten = g_table.records[1];
  Copy(brighten.parameters[0].name, "Amount");
  Copy(brighten.parameters[0].value, "40");
  Copy(brighten.parameters[0].second, "0");
  brighten.parameters[0].kind = 11;
  Copy(brighten.parameters[1].name, "Size");
  Copy(brighten.parameters[1].value, "10");
  brighten.parameters[1].kind = 5;
  Copy(brighten.parameters[2].name, "Color");
  Copy(brighten.parameters[2].value, "255 0 0");
  brighten.parameters[2].kind = 1;
  Copy(brighten.options[0].name, "Red only");
  brighten.options[0].value = 1;
  Copy(brighten.options[1].name, "All channels");
  brighten.options[1].value = 0;
  return 1;
}

const uint32_t kHostIds[] = {kRipploHostId, 0};
const PluginExtension kExtension = {"Ripplo Plug-ins Extension", 0, RegisterFilters, 0};

int RunFilter(const FilterRequest* request) {
  const FilterRun* run = request->run;
  const FilterParams* params = run->params;
  // After free the table is empty, so even index 0 is refused here.
  if (run->index >= g_table.records.size()) return 0;
  const FilterRecord& record = g_table.records[run->index];
  // The index alone is not enough: the record the host passes must also carry the name this table
  // has at that index.
  if (std::strcmp(run->record->name, record.name) != 0) return 0;
  // The amount is the first parameter of Test Brighten, with its fraction dropped; Test Invert
  // takes no settings.
  const int amount = run->index == 1 ? static_cast<int>(params->values[0]) : 0;
  const bool redOnly = run->index == 1 && params->options[0] == 1;
  char line[512];
  std::snprintf(line, sizeof line, "%s run=%s rect=%d,%d,%d,%d", kFamily, record.name, params->left, params->top,
                params->right, params->bottom);
  LogAddonCall(line);
  const ProgressOps* progress = request->progress;
  if (progress->SetRange) progress->SetRange(params->top, params->bottom);
  for (int y = params->top; y < params->bottom; ++y) {
    // Steps fall on multiples of ten counted from picture row 0, not from the top of the
    // rectangle: with a top of 5 the first is at row 10. An answer of 0 ends the run as failed,
    // after the rows above have been put.
    if (y % 10 == 0 && progress->Step && progress->Step(y) == 0) return 0;
    // Pixels take three bytes, so a left edge of 4 starts 12 bytes into the row.
    const uint8_t* source = request->pictureOps->Row(y) + params->left * 3;
    for (int x = params->left; x < params->right; ++x, source += 3) {
      uint8_t pixel[3];
      for (int c = 0; c < 3; ++c) {
        // With "Red only" just byte 2 gets the amount: bytes 10, 20, 230 and an amount of 40 give
        // 10, 20, 255, as 270 is held at 255. Invert turns 230 into 25.
        int value = run->index == 0 ? 255 - source[c] : source[c] + ((c == 2 || !redOnly) ? amount : 0);
        pixel[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
      }
      request->pixelOps->PutPixel(x, y, pixel);
    }
  }
  return 1;
}

const PluginInfo g_pluginInfo = {{1, 48, 0, 4, 8, 16}, kFamily, 1.0, kHostIds, &kExtension, nullptr,
                                 Ripplo_Filter_Plugin_Entry};

}  // namespace

OVX_EXPORT int Brelix_Plugin_Entry(int code, int argument, void* out) {
  LogAddonCall(std::string(kFamily) + " identify code=" + std::to_string(code));
  switch (code) {
    case 1:
      // The size includes the closing zero, so the caller gets a terminated string and needs room
      // for that byte too.
      std::memcpy(out, TEST_FILTERS_IDENTITY, sizeof(TEST_FILTERS_IDENTITY));
      return 1;
    case 2:
      *static_cast<const PluginInfo**>(out) = &g_pluginInfo;
      return 1;
    default:
      // Codes not answered here go on to the other entry named in the info, if there is one, and
      // its answer is returned unchanged.
      return g_pluginInfo.otherEntry ? g_pluginInfo.otherEntry(code, argument, out) : 0;
  }
}

OVX_EXPORT int Ripplo_Filter_Plugin_Entry(int code, int, void* block) {
  LogAddonCall(std::string(kFamily) + " filters code=" + std::to_string(code));
  switch (code) {
    case kFilterListRegister:
      // Calls through the extension record, the same function pointer that a host finds in the
      // plug-in info.
      return kExtension.registerFilters();
    case kFilterListFill: {
      FilterList* list = *static_cast<FilterList**>(block);
      list->count = static_cast<int32_t>(g_table.records.size());
      list->records = g_table.records.data();
      return 1;
    }
    case kFilterListRun:
      return RunFilter(static_cast<const FilterRequest*>(block));
    case kFilterListFree:
      // Assigning an empty table gives the storage back, and a later register can build it again.
      g_table = FilterTable{};
      return 1;
    default:
      return 0;
  }
}
