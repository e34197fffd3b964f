// The user's preferences, stored value by value as text under "Software\Brelix\OrvexKy\Options\".
//
// The main program keeps one applied copy for the process; add-ons read their own copy when they start.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The registry key of the options.
inline constexpr const char* kOptionsKey = "Software\\Brelix\\OrvexKy\\Options\\";

struct OptionsRecord {
  std::int32_t EnableAnim = 0;         // the main frame's busy animation
  std::int32_t EnableOpeningAnim = 0;  // zoom animation when windows open and close
  std::int32_t EnableSpriteAnim = 0;   // animated rectangles around the floating sprite
  std::int32_t ThreadPriority = 0;     // index 0..6 of the worker-thread priority
  std::int32_t ThumbnailsWidth = 0;
  std::int32_t ThumbnailsHeight = 0;
  std::int32_t UndoLevel = 0;          // entries of every undo stack and composition history
  std::int32_t AskSaveDocument = 0;
  std::int32_t ColorCursor = 0;
  std::int32_t PanelDocking = 0;       // tool windows snap to each other and to the frame
  std::int32_t DockingThreshold = 0;   // snap distance in pixels
  std::int32_t KeepPluginsInMem = 0;   // extension modules stay loaded once used
  std::int32_t UseWindowsFileSelectors = 0;  // never stored; always 0
  std::int32_t UseWindowsColorsSelectors = 0;
  std::int32_t ShowBrush = 0;          // brush outline cursor for painting tools
  std::int32_t UseDefaultHTMLViewer = 0;
  std::string HTMLViewer;              // program that shows help pages
  std::int32_t PatternWidth = 0;       // transparency checker tile
  std::int32_t PatternHeight = 0;
  std::array<std::uint8_t, 3> PatternColor0{};  // blue, green, red
  std::array<std::uint8_t, 3> PatternColor1{};  // blue, green, red

  bool operator==(const OptionsRecord&) const = default;
};

// The range a numeric option is held to wherever it comes from (the store, the Options window): the
// worker priority index, the catalog thumbnail size, the undo levels, the docking threshold and the
// checker tile.
struct OptionRange {
  std::int32_t OptionsRecord::*field;
  int lower;
  int upper;
};
inline constexpr OptionRange kOptionRanges[] = {
    {&OptionsRecord::ThreadPriority, 0, 6},         {&OptionsRecord::ThumbnailsWidth, 16, 32000},
    {&OptionsRecord::ThumbnailsHeight, 16, 32000},  {&OptionsRecord::UndoLevel, 0, 32000},
    {&OptionsRecord::DockingThreshold, 0, 32000},   {&OptionsRecord::PatternWidth, 0, 800},
    {&OptionsRecord::PatternHeight, 0, 800},
};
// The range of one of the options above.
const OptionRange& RangeOfOption(std::int32_t OptionsRecord::*field);
// Brings every numeric option of the record into its range.
void HoldOptions(OptionsRecord& record);

// The grid step the drawing tools snap to, kept beside the options by the main program (10 × 10 until
// loaded).
extern int GridWidth;
extern int GridHeight;
// The range the grid step is held to, read from the store or typed into the Grid window.
struct GridStepBounds {
  int lower;
  int upper;
};
inline constexpr GridStepBounds kGridStepRange{1, 32000};

// The help opener's copy of the viewer settings, refreshed by LoadOptions and SaveOptions.
struct HelpViewerSettings {
  int useDefaultViewer = 1;
  std::string viewerPath;
};
extern HelpViewerSettings HelpViewer;

// The applied options that window code reads: opening animation, panel docking and its threshold.
struct WindowOptions {
  int openingAnimation = 0;
  int panelDocking = 0;
  int dockingThreshold = 0;
};
extern WindowOptions AppliedWindowOptions;

// What differs between the deliverables that read the options: the default checker tile (8 in the main
// program, 16 in some add-ons) and whether the grid size is read and written (main program only). Set
// once at start-up, before the options are loaded.
void SetOptionsDeliverable(int defaultPatternSize, bool withGridSize);

// Zeroes the record, then reads every value with its default, each numeric option held to its range (so
// the options in use are those the Options window shows). A viewer path that names no existing file
// sets the default-viewer flag. Refreshes the help opener's values (and the grid size in the main
// program).
void LoadOptions(OptionsRecord& record);
// Writes every value (with the grid size in the main program). A viewer path that names no existing file
// first sets the record's default-viewer flag. Refreshes the help opener's values.
void SaveOptions(OptionsRecord& record);
// Stores the defaults in the record (main-program checker tile 8 × 8); writes nothing.
void ResetOptions(OptionsRecord& record);
void CopyOptions(OptionsRecord& destination, const OptionsRecord& source);

// The process's applied options, all zero until options are applied.
OptionsRecord& AppliedOptions();
// Makes the record, held to its ranges, the applied options, hands the window settings to the window code and starts or
// stops the main frame's busy animation.
void ApplyOptions(const OptionsRecord& record);

// The thread priority for worker threads from the applied ThreadPriority: idle (-15), lowest (-2), below
// normal (-1), normal (0), above normal (1), highest (2), time critical (15). An index outside 0..6 is
// first held to it in the applied options, as the Options window shows it.
int GetWorkerThreadPriority();
