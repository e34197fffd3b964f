// The records of a filter plug-in (`.rpf` library) that cross between the plug-in and the host: its
// information record, the list of its filters, and the record describing one filter with its parameter,
// option and mask parts. Texts are zero-terminated in fixed buffers.
#ifndef ORVEX_INCLUDE_FILTER_PLUGIN_H
#define ORVEX_INCLUDE_FILTER_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
class CPicture;
extern "C" {
#else
typedef struct CPicture CPicture;
#endif

// The identification text a plug-in writes for Brelix_Plugin_Entry code 1; the host accepts a library only
// when it is exactly this text.
#define RIPPLO_PLUGIN_IDENTITY "518203947611820455"
// The host id a plug-in lists for this host.
enum { kRipploHostId = 1 };

// Brelix_Plugin_Entry (code, argument, out): code 1 writes the identification text into a 256-byte
// buffer; code 2 stores the PluginInfo pointer where `out` points.
typedef int (*BrelixPluginEntryProc)(int code, int argument, void* out);
// Ripplo_Filter_Plugin_Entry (code, argument 0, block): 1 register the filters, 2 fill the FilterList
// whose pointer `block` points to, 3 run the FilterRequest `block`, 4 free the filter records.
typedef int (*RipploFilterEntryProc)(int code, int argument, void* block);

enum { kPluginIdentifySize = 256 };
enum { kFilterListRegister = 1, kFilterListFill = 2, kFilterListRun = 3, kFilterListFree = 4 };

typedef struct PluginExtension {
  const char* kind;  // "Ripplo Plug-ins Extension"
  uint32_t zero1;
  int (*registerFilters)(void);
  uint32_t zero2;
} PluginExtension;

// The host reads only the name and the host ids; the rest belongs to the plug-in.
typedef struct PluginInfo {
  uint32_t words[6];
  const char* name;
  double version;
  const uint32_t* hostIds;  // ends with 0
  const PluginExtension* extension;
  BrelixPluginEntryProc otherEntry;
  RipploFilterEntryProc filterEntry;
} PluginInfo;

enum { kFilterTextSize = 256, kFilterFileNameSize = 64 };

typedef struct FilterParameter {
  char name[kFilterTextSize];  // empty: slot not used
  char value[kFilterTextSize];
  char second[kFilterTextSize];  // compared, not used by the host
  int16_t kind;
  char extra[kFilterTextSize];  // not used by the host
} FilterParameter;

typedef struct FilterOption {
  char name[kFilterTextSize];  // empty: slot not used
  int16_t value;               // -1 not set, 0 off, 1 on
  int16_t group;               // options of one group form a radio group
} FilterOption;

typedef struct FilterMaskInfo {
  char name[kFilterTextSize];
  int16_t mode;      // 1 blend by mask level, 2 hard mask
  int16_t negative;
  int16_t stretch;   // 1 stretched over the picture, 0 repeated
  int16_t pad;
  CPicture* mask;  // null: no mask
  int32_t last;    // compared, not set by the host
} FilterMaskInfo;

typedef struct FilterRecord {
  char name[kFilterTextSize];
  char family[kFilterTextSize];  // the plug-in's name
  char fileName[kFilterFileNameSize];  // host: name part of the plug-in's file
  uint32_t index;  // the filter's index in the plug-in
  int32_t left, top, right, bottom;  // work rectangle, set by the host before each run
  float reservedFloats[4];
  int32_t reservedInts[2];
  int32_t parameterCount;  // the plug-in's highest index; the host's copy holds the slot count
  int32_t optionCount;
  FilterParameter* parameters;
  FilterOption* options;
  int16_t reservedShorts[3];
  FilterMaskInfo* mask;
  float transparency;  // percent: 0 full effect, 100 no effect
  float reservedFloat;
  char helpPage[kFilterTextSize];
  uint32_t unused;
  int32_t helpTopic;
} FilterRecord;

// What Ripplo_Filter_Plugin_Entry code 2 fills.
typedef struct FilterList {
  int32_t count;
  FilterRecord* records;  // the plug-in's contiguous array
  uint32_t unused;        // allocated by the host, not used
} FilterList;

#ifdef __cplusplus
}

static_assert(offsetof(PluginInfo, name) == 24, "PluginInfo layout");
static_assert(offsetof(PluginInfo, version) == 32, "PluginInfo layout");
static_assert(offsetof(PluginInfo, hostIds) == 40, "PluginInfo layout");
static_assert(offsetof(PluginInfo, filterEntry) == 64 && sizeof(PluginInfo) == 72, "PluginInfo layout");
static_assert(offsetof(PluginExtension, registerFilters) == 16 && sizeof(PluginExtension) == 32,
              "PluginExtension layout");
static_assert(offsetof(FilterParameter, value) == 256, "FilterParameter layout");
static_assert(offsetof(FilterParameter, second) == 512, "FilterParameter layout");
static_assert(offsetof(FilterParameter, kind) == 768, "FilterParameter layout");
static_assert(offsetof(FilterParameter, extra) == 770 && sizeof(FilterParameter) == 1026, "FilterParameter layout");
static_assert(offsetof(FilterOption, value) == 256, "FilterOption layout");
static_assert(offsetof(FilterOption, group) == 258 && sizeof(FilterOption) == 260, "FilterOption layout");
static_assert(offsetof(FilterMaskInfo, mode) == 256 && offsetof(FilterMaskInfo, stretch) == 260,
              "FilterMaskInfo layout");
static_assert(offsetof(FilterMaskInfo, mask) == 264, "FilterMaskInfo layout");
static_assert(offsetof(FilterMaskInfo, last) == 272 && sizeof(FilterMaskInfo) == 280, "FilterMaskInfo layout");
static_assert(offsetof(FilterRecord, family) == 256, "FilterRecord layout");
static_assert(offsetof(FilterRecord, fileName) == 512, "FilterRecord layout");
static_assert(offsetof(FilterRecord, index) == 576, "FilterRecord layout");
static_assert(offsetof(FilterRecord, left) == 580 && offsetof(FilterRecord, bottom) == 592, "FilterRecord layout");
static_assert(offsetof(FilterRecord, reservedFloats) == 596, "FilterRecord layout");
static_assert(offsetof(FilterRecord, reservedInts) == 612, "FilterRecord layout");
static_assert(offsetof(FilterRecord, parameterCount) == 620, "FilterRecord layout");
static_assert(offsetof(FilterRecord, optionCount) == 624, "FilterRecord layout");
static_assert(offsetof(FilterRecord, parameters) == 632, "FilterRecord layout");
static_assert(offsetof(FilterRecord, options) == 640, "FilterRecord layout");
static_assert(offsetof(FilterRecord, reservedShorts) == 648, "FilterRecord layout");
static_assert(offsetof(FilterRecord, mask) == 656, "FilterRecord layout");
static_assert(offsetof(FilterRecord, transparency) == 664, "FilterRecord layout");
static_assert(offsetof(FilterRecord, reservedFloat) == 668, "FilterRecord layout");
static_assert(offsetof(FilterRecord, helpPage) == 672, "FilterRecord layout");
static_assert(offsetof(FilterRecord, unused) == 928, "FilterRecord layout");
static_assert(offsetof(FilterRecord, helpTopic) == 932 && sizeof(FilterRecord) == 936, "FilterRecord layout");
static_assert(offsetof(FilterList, records) == 8 && sizeof(FilterList) == 24, "FilterList layout");
#endif

#endif
