/*
 * Copies, frees, compares and edits filter records. CopyFilterRecord gives a copy its own
 * parameter, option and mask blocks and turns the counts into real slot counts;
 * FreeFilterRecordCopy releases those blocks and so must get only records made that way. The
 * comparing, scaling and editing functions rely on these host counts and clamp them again with
 * HostSlotCount before indexing.
 */
#include "app/addon_host/filter_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "picture/picture.h"
#include "platform/numbers.h"

// A plug-in declares its highest slot index, not a count: 0 means 1 slot and 4 means 5. A negative
// value still gives 1. The upper limit is tested before adding, so the largest int cannot
// overflow.
int DeclaredSlotCount(int32_t highestIndex) {
  if (highestIndex < 0) return 1;
  return highestIndex >= kFilterSlots - 1 ? kFilterSlots : highestIndex + 1;
}

int HostSlotCount(int32_t count) { return count < 0 ? 0 : (count > kFilterSlots ? kFilterSlots : count); }

int FreeFilterRecordCopy(FilterRecord* record, bool freeMaskPicture) {
  std::free(record->parameters);
  std::free(record->options);
  // Copies may share one mask picture, so it is deleted only on request. Nulling the pointers
  // below lets a second call pass without effect.
  if (record->mask != nullptr && freeMaskPicture) delete record->mask->mask;
  std::free(record->mask);
  record->parameters = nullptr;
  record->options = nullptr;
  record->mask = nullptr;
  return 1;
}

int CopyFilterRecord(FilterRecord* destination, const FilterRecord* source, bool copyMaskPicture,
                     bool sourceIsPlugin) {
  *destination = *source;
  // A stored 3 means 4 slots in a plug-in's record and 3 in the host's, so sourceIsPlugin must
  // match the record's origin.
  const int parameters =
      sourceIsPlugin ? DeclaredSlotCount(source->parameterCount) : HostSlotCount(source->parameterCount);
  const int options = sourceIsPlugin ? DeclaredSlotCount(source->optionCount) : HostSlotCount(source->optionCount);
  destination->parameterCount = parameters;
  destination->optionCount = options;
  // Every slot exists and starts zeroed; only the declared ones are copied.
  destination->parameters = static_cast<FilterParameter*>(std::calloc(kFilterSlots, sizeof(FilterParameter)));
  destination->options = static_cast<FilterOption*>(std::calloc(kFilterSlots, sizeof(FilterOption)));
  destination->mask = static_cast<FilterMaskInfo*>(std::calloc(1, sizeof(FilterMaskInfo)));
  // All three pointers have been replaced by now, so this frees the copy's own blocks and not the
  // source's.
  if (destination->parameters == nullptr || destination->options == nullptr || destination->mask == nullptr) {
    FreeFilterRecordCopy(destination, false);
    return 0;
  }
  if (source->parameters != nullptr)
    std::memcpy(destination->parameters, source->parameters, sizeof(FilterParameter) * static_cast<size_t>(parameters));
  if (source->options != nullptr)
    std::memcpy(destination->options, source->options, sizeof(FilterOption) * static_cast<size_t>(options));
  if (source->mask != nullptr) *destination->mask = *source->mask;
  // Up to here both records point to the same picture. After a deep copy the new one belongs to
  // the destination and is freed only with freeMaskPicture set.
  if (copyMaskPicture && destination->mask->mask != nullptr) {
    auto* copy = new CPicture();
    if (!copy->Copy(source->mask->mask)) {
      delete copy;
      destination->mask->mask = nullptr;
      FreeFilterRecordCopy(destination, false);
      return 0;
    }
    destination->mask->mask = copy;
  }
  return 1;
}

namespace {

bool SameText(const char* a, const char* b, size_t size) { return std::strncmp(a, b, size) == 0; }

}  // namespace

// Answers 1 for equal and 0 for different, unlike strcmp.
int CompareFilterRecords(const FilterRecord* a, const FilterRecord* b) {
  if (!SameText(a->name, b->name, kFilterTextSize) || !SameText(a->family, b->family, kFilterTextSize) ||
      !SameText(a->fileName, b->fileName, kFilterFileNameSize) || a->index != b->index)
    return 0;
  if (a->left != b->left || a->top != b->top || a->right != b->right || a->bottom != b->bottom) return 0;
  // Compared byte by byte, so 0.0 and -0.0 differ here, while transparency at the end goes by
  // value.
  if (std::memcmp(a->reservedFloats, b->reservedFloats, sizeof a->reservedFloats) != 0 ||
      std::memcmp(a->reservedInts, b->reservedInts, sizeof a->reservedInts) != 0)
    return 0;
  if (a->parameterCount != b->parameterCount || a->optionCount != b->optionCount) return 0;
  const int parameters = HostSlotCount(a->parameterCount);
  for (int i = 0; i < parameters; ++i) {
    const FilterParameter& p = a->parameters[i];
    const FilterParameter& q = b->parameters[i];
    if (!SameText(p.value, q.value, kFilterTextSize) || !SameText(p.second, q.second, kFilterTextSize)) return 0;
  }
  const int options = HostSlotCount(a->optionCount);
  for (int i = 0; i < options; ++i) {
    if (a->options[i].value != b->options[i].value) return 0;
  }
  if (std::memcmp(a->reservedShorts, b->reservedShorts, sizeof a->reservedShorts) != 0) return 0;
  // A mask present on one side only is not counted as a difference. Picture pointers are compared,
  // not pixels, so two deep copies of one picture differ.
  if (a->mask != nullptr && b->mask != nullptr) {
    const FilterMaskInfo& m = *a->mask;
    const FilterMaskInfo& n = *b->mask;
    if (m.mode != n.mode || m.negative != n.negative || m.stretch != n.stretch || m.last != n.last ||
        m.mask != n.mask)
      return 0;
  }
  return a->transparency == b->transparency && a->reservedFloat == b->reservedFloat ? 1 : 0;
}

void ScaleSizeParameters(FilterRecord* record, int width, int height) {
  for (int i = 0; i < HostSlotCount(record->parameterCount); ++i) {
    FilterParameter& parameter = record->parameters[i];
    if (parameter.kind != 5 && parameter.kind != 6) continue;
    const auto parsed = platform::ParseIntPrefix(std::string_view(parameter.value, strnlen(parameter.value, kFilterTextSize)));
    const long long value = parsed.value_or(0);
    if (value == 0) continue;
    // Multiplies before dividing to keep precision: 10 becomes 30 at width 1920 for kind 5, and 5
    // at height 240 for kind 6. A 1 at width 320 gives 0 and is raised to 1.
    long long scaled = parameter.kind == 5 ? value * width / 640 : value * height / 480;
    if (scaled == 0) scaled = 1;
    std::snprintf(parameter.value, sizeof parameter.value, "%lld", scaled);
  }
}

// Expects checks[index] to be changed already. In a group of three, ticking the third turns
// {1,0,0} into {1,0,1}, which becomes {0,0,1}; unticking it gives {0,0,0} and it is set again. An
// option alone in its group can be cleared, and unnamed options do not count as members.
void UpdateRadioGroup(int index, const FilterRecord* record, int* checks, int count) {
  if (index < 0 || index >= count || index >= HostSlotCount(record->optionCount)) return;
  const int group = record->options[index].group;
  const int slots = count < HostSlotCount(record->optionCount) ? count : HostSlotCount(record->optionCount);
  auto inGroup = [&](int other) { return other != index && record->options[other].name[0] != '\0' && record->options[other].group == group; };
  if (checks[index] == 0) {
    for (int other = 0; other < slots; ++other) {
      if (inGroup(other)) {
        checks[index] = 1;  // a group always keeps one option set
        return;
      }
    }
    return;
  }
  for (int other = 0; other < slots; ++other) {
    if (inGroup(other)) checks[other] = 0;
  }
}

// Answers 1 after a colour or a file to open was stored. A save path (kind 7) is stored too but
// answers 0, as do a cancel, a path that is too long and the help page.
int EditFilterParameter(int index, FilterRecord* record, CFilterParameterUi& ui) {
  if (index < 0 || index >= HostSlotCount(record->parameterCount)) return 0;
  FilterParameter& parameter = record->parameters[index];
  switch (parameter.kind) {
    case 1: {
      int rgb[3] = {0, 0, 0};
      // Numbers missing from the text stay 0: "255 128" reads as 255, 128, 0.
      std::sscanf(parameter.value, "%d %d %d", &rgb[0], &rgb[1], &rgb[2]);
      if (!ui.ChooseColor(rgb, "Select Color")) return 0;
      std::snprintf(parameter.value, sizeof parameter.value, "%d %d %d", rgb[0], rgb[1], rgb[2]);
      return 1;
    }
    case 2:
    case 4:
    case 7: {
      const bool save = parameter.kind == 7;
      const std::string path = ui.ChooseFile(save, "Select", "All Files (*.*)|*.*||");
      if (path.empty()) return 0;
      // A path as long as the field is refused too, as the closing zero needs the last byte.
      if (path.size() >= sizeof parameter.value) {
        ui.ShowError("The path of the chosen file is too long for this parameter.");
        return 0;
      }
      std::memcpy(parameter.value, path.c_str(), path.size() + 1);
      return save ? 0 : 1;
    }
    default:
      ui.ShowHelp(record->helpPage, record->helpTopic);
      return 0;
  }
}
