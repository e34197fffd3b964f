// Helpers over the host's copies of filter records: copying, freeing, comparing, scaling the size
// parameters to a picture, radio groups of options and editing one parameter by its kind.
#pragma once

#include <string>

#include "include/filter_plugin.h"

// Slots a record has: 0..10. A copy always holds all of them, zeroed past the declared ones.
inline constexpr int kFilterSlots = 11;

// The plug-in's declared highest slot index clamped to the slots that exist, as a slot count 1..11.
int DeclaredSlotCount(int32_t highestIndex);
// A host copy's count clamped to 0..11.
int HostSlotCount(int32_t count);

// Copies the record with its own parameter, option and mask blocks; the mask picture is shared, or a copy
// of the source's with copyMaskPicture. `count` slots of the source are copied (host counts unless
// sourceIsPlugin, where the counts are highest indexes). 1, or 0 out of memory (destination left empty).
int CopyFilterRecord(FilterRecord* destination, const FilterRecord* source, bool copyMaskPicture,
                     bool sourceIsPlugin = false);
// 1 when the records agree in everything a filter run depends on.
int CompareFilterRecords(const FilterRecord* a, const FilterRecord* b);
// Kind-5 and kind-6 values are stated for a 640 x 480 picture: scales them to this picture.
void ScaleSizeParameters(FilterRecord* record, int width, int height);
// After a click on option `index` (its new state already in `checks`): a group always keeps one option
// set, and setting one clears the others of its group.
void UpdateRadioGroup(int index, const FilterRecord* record, int* checks, int count);

// Where EditFilterParameter asks the user: the shared colour and file selectors and the help viewer.
class CFilterParameterUi {
 public:
  virtual ~CFilterParameterUi() = default;
  // The chosen colour (red, green, blue) starting from `rgb`; false when cancelled.
  virtual bool ChooseColor(int rgb[3], const char* title) = 0;
  // A chosen path; empty when cancelled.
  virtual std::string ChooseFile(bool save, const char* title, const char* filter) = 0;
  virtual void ShowHelp(const char* page, int topic) = 0;
  virtual void ShowError(const char* text) = 0;
};

// Edits parameter `index` by its kind: 1 colour, 2 and 4 a file to open, 7 a file to save, any other the
// filter's help. 1 when a colour or an open-file path was chosen. A path that does not fit the value field
// is refused with a message and the value stays.
int EditFilterParameter(int index, FilterRecord* record, CFilterParameterUi& ui);
