// The filter table and the definition and run-time helpers of the filter plug-in frame.
#include "plugins/frame/filter_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugins/frame/filter_table.h"

namespace {

// Holds the registered filters and gives plug-ins their access to it. RegisterFilter appends an
// entry, and its setup routine then fills that entry through DefineParameter, DefineOption and
// SetHelpPage, which work on the table's current record. During a run the value readers take their
// data from FilterParams, and the Forward functions find the host's progress callbacks through the
// current request. Missing records, slots or callbacks lead to a neutral answer, not a failure.
CFilterTable g_table;

// Copies a zero-terminated text into a fixed field; false, leaving the field alone, when it does not fit.
bool CopyField(char* field, size_t size, const char* text) {
  // A null text counts as empty, which is why FitsField accepts null as well.
  if (!text) text = "";
  const size_t length = std::strlen(text);
  if (length >= size) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

bool FitsField(const char* text, size_t size) { return !text || std::strlen(text) < size; }

// The highest slot the host declared, clamped to the slots that exist.
int DeclaredSlots(int32_t count) { return count < 0 ? -1 : (count > kFilterLastSlot ? kFilterLastSlot : count); }

const FilterParameter* ParameterSlot(const FilterParams* params, int index) {
  if (!params || !params->record || !params->record->parameters) return nullptr;
  // The count is the highest slot number, so the index equal to it is valid. A negative count
  // becomes -1 and refuses every index.
  if (index < 0 || index > DeclaredSlots(params->parameterCount)) return nullptr;
  return &params->record->parameters[index];
}

// The value text of a slot as zero-terminated text, whatever the host left in the field.
size_t BoundedLength(const char* field, size_t size) {
  const void* end = std::memchr(field, '\0', size);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
}

void SpareProgress(int) {}

}  // namespace

CFilterTable& FilterTable() { return g_table; }

int RegisterFilter(const char* name, FilterRunProc run, FilterSetupProc setup, int userValue) {
  if (!name || !FitsField(name, kFilterTextSize - 1) || !FitsField(kFilterPluginIdentity.name, kFilterTextSize - 1))
    return 0;
  if (!g_table.Append(name, kFilterPluginIdentity.name, run)) return 0;
  // Setup has to run right after Append, while the new entry is the current one that the Define
  // calls fill.
  return setup ? setup(userValue) : 1;
}

int DefineParameter(int index, const char* name, const char* value, const char* step, int16_t kind,
                    const char* extra) {
  FilterRecord* record = g_table.Current();
  if (!record || index < 0 || index > kFilterLastSlot) return 0;
  // A text that does not fit its field is refused whole: a cut path would name another file.
  if (!FitsField(name, kFilterTextSize) || !FitsField(value, kFilterTextSize) || !FitsField(step, kFilterTextSize) ||
      !FitsField(extra, kFilterTextSize))
    return 0;
  FilterParameter& slot = record->parameters[index];
  CopyField(slot.name, sizeof slot.name, name);
  CopyField(slot.value, sizeof slot.value, value);
  CopyField(slot.second, sizeof slot.second, step);
  CopyField(slot.extra, sizeof slot.extra, extra);
  slot.kind = kind;
  // Keeps the highest slot used, not the number of calls, so slots may be defined in any order and
  // with gaps.
  if (record->parameterCount < index) record->parameterCount = index;
  return 1;
}

int DefineOption(int index, const char* name, int16_t value, int16_t group) {
  FilterRecord* record = g_table.Current();
  if (!record || index < 0 || index > kFilterLastSlot || !FitsField(name, kFilterTextSize)) return 0;
  FilterOption& slot = record->options[index];
  CopyField(slot.name, sizeof slot.name, name);
  slot.value = value;
  slot.group = group;
  if (record->optionCount < index) record->optionCount = index;
  return 1;
}

void SetHelpPage(const char* page, int topic) {
  FilterRecord* record = g_table.Current();
  // A page that does not fit leaves both the old page and the old topic in place.
  if (!record || !CopyField(record->helpPage, sizeof record->helpPage, page)) return;
  record->helpTopic = topic;
}

float ParameterValue(const FilterParams* params, int index) {
  if (!params || !params->values || index < 0 || index > DeclaredSlots(params->parameterCount)) return 0.0f;
  return params->values[index];
}

int OptionValue(const FilterParams* params, int index) {
  if (!params || !params->options || index < 0 || index > DeclaredSlots(params->optionCount)) return 0;
  return params->options[index];
}

int GetColorParameter(const FilterParams* params, int index, uint8_t* bgr, int animate) {
  const FilterParameter* slot = ParameterSlot(params, index);
  if (!slot) return 0;
  // The spare byte takes the closing zero when the field is full to its end.
  char value[kFilterTextSize + 1];
  char step[kFilterTextSize + 1];
  const size_t valueLength = BoundedLength(slot->value, sizeof slot->value);
  const size_t stepLength = BoundedLength(slot->second, sizeof slot->second);
  std::memcpy(value, slot->value, valueLength);
  value[valueLength] = '\0';
  std::memcpy(step, slot->second, stepLength);
  step[stepLength] = '\0';
  // Numbers that the text does not supply stay 0.
  int rgb[3] = {0, 0, 0};
  int steps[3] = {0, 0, 0};
  std::sscanf(value, "%d %d %d", &rgb[0], &rgb[1], &rgb[2]);
  std::sscanf(step, "%d %d %d", &steps[0], &steps[1], &steps[2]);
  const long long frame = animate ? params->frame : 0;
  for (int c = 0; c < 3; ++c) {
    // Each channel moves by its step per frame. Value "200 100 0" with step "10 0 -5" at frame 3
    // gives 230, 100 and -15, which is held to 0; the bytes are stored in reverse as 0, 100, 230.
    const long long channel = rgb[c] + frame * steps[c];
    bgr[2 - c] = static_cast<uint8_t>(std::clamp<long long>(channel, 0, 255));
  }
  return 1;
}

int GetParameterText(const FilterParams* params, int index, char* output, size_t outputSize) {
  if (!output || outputSize == 0) return 0;
  output[0] = '\0';
  const FilterParameter* slot = ParameterSlot(params, index);
  if (!slot) return 0;
  const size_t length = BoundedLength(slot->value, sizeof slot->value);
  if (length >= outputSize) return 0;
  std::memcpy(output, slot->value, length);
  output[length] = '\0';
  // The count includes the closing zero, so an empty text answers 1 and 0 is left to mean failure.
  return static_cast<int>(length) + 1;
}

const FilterRequest* CurrentRequest() { return static_cast<const FilterRequest*>(g_table.CurrentBlock()); }

bool IsPreviewRun() {
  const FilterRequest* request = CurrentRequest();
  return request != nullptr && request->runKind == kFilterRunPreview;
}

void ForwardSetRange(int first, int last) {
  const FilterRequest* request = CurrentRequest();
  if (request && request->progress && request->progress->SetRange) request->progress->SetRange(first, last);
}

int ForwardStep(int position) {
  const FilterRequest* request = CurrentRequest();
  // Without a host callback the answer is 1, so a run goes on to its end; 0 tells the filter to
  // stop.
  if (!request || !request->progress || !request->progress->Step) return 1;
  return request->progress->Step(position) != 0 ? 1 : 0;
}

void ForwardText(const char* text) {
  const FilterRequest* request = CurrentRequest();
  if (request && request->progress && request->progress->Text) request->progress->Text(text, nullptr);
}

namespace {
// Fits the text callback's two-argument form; the caption is dropped.
void ForwardTextWithCaption(const char* text, const char*) { ForwardText(text); }
}  // namespace

// Lets routines that take a ProgressOps, such as the matrix pass in RunBlur, report to the host of
// the current run.
const ProgressOps ForwardProgressOps = {ForwardSetRange, ForwardStep, ForwardTextWithCaption, SpareProgress};
