/*
 * Moves the user's preferences between the registry, an OptionsRecord and the running program.
 * Loading, saving and resetting walk the same two tables, with the grid size, help viewer and
 * checker tile handled separately. SetOptionsDeliverable must run before LoadOptions, since it
 * decides the default tile size and whether the grid globals are touched. A loaded record takes
 * effect as the process's options only through ApplyOptions, which holds it to its ranges and
 * passes parts of it to the window code and the user interface hooks.
 */
#include "picture/options.h"

#include <algorithm>
#include <iterator>

#include "picture/file_helpers.h"
#include "picture/registry.h"
#include "platform/ui_hooks.h"

int GridWidth = 10;
int GridHeight = 10;
HelpViewerSettings HelpViewer;
WindowOptions AppliedWindowOptions;

namespace {

constexpr auto kRoot = RegistryRoot::CurrentUser;

// The initial values are those of the main program, so only add-ons need to change them.
struct Deliverable {
  int defaultPatternSize = 8;
  bool withGridSize = true;
};
Deliverable gDeliverable;

// AppliedOptions hands this out by mutable reference, so fields can change without passing through
// ApplyOptions.
OptionsRecord gApplied;

// The record's integer values with their value names and defaults, in the order they are read and
// written.
struct IntOption {
  const char* name;
  std::int32_t OptionsRecord::*field;
  int defaultValue;
};
// LoadOptions, SaveOptions and ResetOptions all loop over this table, so a new row is read,
// written and reset without further code. A range, if needed, goes into kOptionRanges.
constexpr IntOption kLeadingOptions[] = {
    {"EnableAnim", &OptionsRecord::EnableAnim, 1},
    {"EnableOpeningAnim", &OptionsRecord::EnableOpeningAnim, 1},
    {"EnableSpriteAnim", &OptionsRecord::EnableSpriteAnim, 1},
    {"ThreadPriority", &OptionsRecord::ThreadPriority, 0},
    {"ThumbnailsWidth", &OptionsRecord::ThumbnailsWidth, 80},
    {"ThumbnailsHeight", &OptionsRecord::ThumbnailsHeight, 60},
    {"UndoLevel", &OptionsRecord::UndoLevel, 5},
    {"AskSaveDocument", &OptionsRecord::AskSaveDocument, 1},
    {"ColorCursor", &OptionsRecord::ColorCursor, 1},
    {"PanelDocking", &OptionsRecord::PanelDocking, 0},
    {"DockingThreshold", &OptionsRecord::DockingThreshold, 10},
    {"KeepPluginsInMem", &OptionsRecord::KeepPluginsInMem, 1},
    {"UseWindowsColorsSelectors", &OptionsRecord::UseWindowsColorsSelectors, 0},
    {"ShowBrush", &OptionsRecord::ShowBrush, 1},
};

// The pattern colours: value name prefix, field, default of all three bytes.
struct ColorOption {
  const char* prefix;
  std::array<std::uint8_t, 3> OptionsRecord::*field;
  int defaultValue;
};
constexpr ColorOption kPatternColors[] = {
    {"PatternColor0", &OptionsRecord::PatternColor0, 255},
    {"PatternColor1", &OptionsRecord::PatternColor1, 220},
};
// Channel names in the record's byte order blue, green, red.
constexpr const char* kChannels[] = {"_Blue", "_Green", "_Red"};

void UpdateHelpViewer(const OptionsRecord& record) {
  HelpViewer.useDefaultViewer = record.UseDefaultHTMLViewer;
  HelpViewer.viewerPath = record.HTMLViewer;
}

}  // namespace

void SetOptionsDeliverable(int defaultPatternSize, bool withGridSize) {
  gDeliverable.defaultPatternSize = defaultPatternSize;
  gDeliverable.withGridSize = withGridSize;
}

void LoadOptions(OptionsRecord& record) {
  // Also clears UseWindowsFileSelectors, which no later step reads from the store.
  record = OptionsRecord();
  for (const IntOption& option : kLeadingOptions)
    record.*option.field = ReadRegistryInt(kRoot, kOptionsKey, option.name, option.defaultValue);
  if (gDeliverable.withGridSize) {
    // The bounds are passed to the read itself because HoldOptions covers only record fields. A
    // stored 0 becomes 1.
    GridWidth = ReadRegistryInt(kRoot, kOptionsKey, "GridWidth", 10, kGridStepRange.lower, kGridStepRange.upper);
    GridHeight = ReadRegistryInt(kRoot, kOptionsKey, "GridHeight", 10, kGridStepRange.lower, kGridStepRange.upper);
  }
  record.UseDefaultHTMLViewer = ReadRegistryInt(kRoot, kOptionsKey, "UseDefaultHTMLViewer", 1);
  record.HTMLViewer = ReadRegistryString(kRoot, kOptionsKey, "HTMLViewer", "");
  record.PatternWidth = ReadRegistryInt(kRoot, kOptionsKey, "PatternWidth", gDeliverable.defaultPatternSize);
  record.PatternHeight = ReadRegistryInt(kRoot, kOptionsKey, "PatternHeight", gDeliverable.defaultPatternSize);
  // Walks the bytes backwards, so red is read first and blue last. The bounds 0 to 255 apply
  // before the cast; otherwise a stored 300 would wrap to 44 instead of becoming 255.
  for (const ColorOption& color : kPatternColors)
    for (int channel = 2; channel >= 0; --channel)
      (record.*color.field)[channel] = static_cast<std::uint8_t>(
          ReadRegistryInt(kRoot, kOptionsKey, std::string(color.prefix) + kChannels[channel], color.defaultValue, 0, 255));
  // Must come before UpdateHelpViewer, so that the help opener receives the corrected flag. The
  // path itself is kept.
  if (FileExists(record.HTMLViewer) == 0) record.UseDefaultHTMLViewer = 1;
  HoldOptions(record);
  UpdateHelpViewer(record);
}

const OptionRange& RangeOfOption(std::int32_t OptionsRecord::*field) {
  // The result is dereferenced without comparing it to the end, so the field must have a row in
  // kOptionRanges; EnableAnim, for example, has none.
  return *std::find_if(std::begin(kOptionRanges), std::end(kOptionRanges),
                       [field](const OptionRange& range) { return range.field == field; });
}

void HoldOptions(OptionsRecord& record) {
  for (const OptionRange& range : kOptionRanges)
    record.*range.field = std::clamp(record.*range.field, range.lower, range.upper);
}

// Writes the numbers as they stand, without calling HoldOptions. The record is not const because
// the viewer flag may be corrected in it.
void SaveOptions(OptionsRecord& record) {
  for (const IntOption& option : kLeadingOptions) WriteRegistryInt(kRoot, kOptionsKey, option.name, record.*option.field);
  if (gDeliverable.withGridSize) {
    WriteRegistryInt(kRoot, kOptionsKey, "GridWidth", GridWidth);
    WriteRegistryInt(kRoot, kOptionsKey, "GridHeight", GridHeight);
  }
  if (FileExists(record.HTMLViewer) == 0) record.UseDefaultHTMLViewer = 1;
  WriteRegistryInt(kRoot, kOptionsKey, "UseDefaultHTMLViewer", record.UseDefaultHTMLViewer);
  WriteRegistryString(kRoot, kOptionsKey, "HTMLViewer", record.HTMLViewer);
  UpdateHelpViewer(record);
  WriteRegistryInt(kRoot, kOptionsKey, "PatternWidth", record.PatternWidth);
  WriteRegistryInt(kRoot, kOptionsKey, "PatternHeight", record.PatternHeight);
  for (const ColorOption& color : kPatternColors)
    for (int channel = 2; channel >= 0; --channel)
      WriteRegistryInt(kRoot, kOptionsKey, std::string(color.prefix) + kChannels[channel], (record.*color.field)[channel]);
}

void ResetOptions(OptionsRecord& record) {
  record = OptionsRecord();
  for (const IntOption& option : kLeadingOptions) record.*option.field = option.defaultValue;
  record.UseDefaultHTMLViewer = 1;
  // Fixed at 8 whatever SetOptionsDeliverable was given, unlike the default used by LoadOptions.
  record.PatternWidth = 8;
  record.PatternHeight = 8;
  for (const ColorOption& color : kPatternColors) (record.*color.field).fill(static_cast<std::uint8_t>(color.defaultValue));
}

void CopyOptions(OptionsRecord& destination, const OptionsRecord& source) { destination = source; }

OptionsRecord& AppliedOptions() { return gApplied; }

void ApplyOptions(const OptionsRecord& record) {
  // Callers may pass AppliedOptions() itself after editing it; the copy is then skipped and the
  // remaining steps still run.
  if (&record != &gApplied) gApplied = record;
  // Holding comes before the hand-over below, so the window code gets a threshold within its
  // range. The caller's record stays unchanged.
  HoldOptions(gApplied);
  AppliedWindowOptions.openingAnimation = gApplied.EnableOpeningAnim;
  AppliedWindowOptions.panelDocking = gApplied.PanelDocking;
  AppliedWindowOptions.dockingThreshold = gApplied.DockingThreshold;
  platform::Ui().SetBusyAnimation(gApplied.EnableAnim != 0);
}

int GetWorkerThreadPriority() {
  static constexpr int kPriorities[] = {-15, -2, -1, 0, 1, 2, 15};
  // Clamps again because the field may have been set through AppliedOptions since the last apply.
  // This keeps the array index valid: 9 becomes 6 and yields 15.
  gApplied.ThreadPriority = std::clamp(gApplied.ThreadPriority, 0, 6);
  return kPriorities[gApplied.ThreadPriority];
}
