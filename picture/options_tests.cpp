/*
 * Tests the options against a settings store, from loading and saving to applying. Tests write raw
 * values with the registry helpers, call the options functions, then look at the record, the
 * globals and the store. The grid size, the deliverable settings, the help viewer values and the
 * applied record are process-wide, so they outlive a single test. The fixture puts back the first
 * two, and tests touching the others set what they need themselves.
 */
#include "picture/options.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "picture/registry.h"
#include "platform/ui_hooks.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr auto kUser = RegistryRoot::CurrentUser;

// Takes the expected values from ResetOptions, so comparing with a loaded record also shows that
// loading and resetting agree on the defaults.
OptionsRecord Defaults() {
  OptionsRecord record;
  ResetOptions(record);
  return record;
}

// Restores the main program's reader and grid after a test.
class OptionsTest : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, even one with failed expectations, so the add-on settings
  // and odd grid sizes do not reach the next test.
  ~OptionsTest() override {
    SetOptionsDeliverable(8, true);
    GridWidth = GridHeight = 10;
  }
  testsupport::TempSettingsStore store_;
};

TEST_F(OptionsTest, AnEmptyKeyLoadsTheDefaults) {
  OptionsRecord record;
  // These leftovers must disappear: UndoLevel is replaced by its default and
  // UseWindowsFileSelectors, which is never read, by zero.
  record.UndoLevel = 99;
  record.UseWindowsFileSelectors = 1;
  LoadOptions(record);
  EXPECT_EQ(record, Defaults());
  EXPECT_EQ(record.EnableAnim, 1);
  EXPECT_EQ(record.ThumbnailsWidth, 80);
  EXPECT_EQ(record.ThumbnailsHeight, 60);
  EXPECT_EQ(record.DockingThreshold, 10);
  EXPECT_EQ(record.PatternWidth, 8);
  EXPECT_EQ(record.PatternColor0, (std::array<std::uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(record.PatternColor1, (std::array<std::uint8_t, 3>{220, 220, 220}));
  EXPECT_EQ(GridWidth, 10);
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, kOptionsKey)) << "loading writes nothing";
}

TEST_F(OptionsTest, StoredValuesAreTakenWithinTheRangesTheOptionsWindowShows) {
  // Three different values reveal a swapped channel. Red 10, green 20 and blue 30 must arrive as
  // {30, 20, 10}, since the record keeps blue first.
  WriteRegistryInt(kUser, kOptionsKey, "PatternColor0_Red", 10);
  WriteRegistryInt(kUser, kOptionsKey, "PatternColor0_Green", 20);
  WriteRegistryInt(kUser, kOptionsKey, "PatternColor0_Blue", 30);
  WriteRegistryString(kUser, kOptionsKey, "ThumbnailsWidth", "abc");
  WriteRegistryInt(kUser, kOptionsKey, "ThumbnailsHeight", 3);
  WriteRegistryInt(kUser, kOptionsKey, "DockingThreshold", 40);
  WriteRegistryInt(kUser, kOptionsKey, "GridWidth", 25);
  OptionsRecord record;
  LoadOptions(record);
  EXPECT_EQ(record.PatternColor0, (std::array<std::uint8_t, 3>{30, 20, 10}));
  EXPECT_EQ(record.ThumbnailsWidth, 80) << "a text that is no number gives the default";
  EXPECT_EQ(record.ThumbnailsHeight, 16);
  EXPECT_EQ(record.DockingThreshold, 40);
  EXPECT_EQ(GridWidth, 25);

  // What an older version or a hand-edited store may hold is used as the window shows it, and so saved.
  const struct {
    const char* name;
    const char* stored;
    std::int32_t OptionsRecord::*field;
    int held;
  } cases[] = {
      {"UndoLevel", "2147483647", &OptionsRecord::UndoLevel, 32000},
      {"UndoLevel", "-1", &OptionsRecord::UndoLevel, 0},
      {"ThreadPriority", "99", &OptionsRecord::ThreadPriority, 6},
      {"ThreadPriority", "-3", &OptionsRecord::ThreadPriority, 0},
      {"ThumbnailsWidth", "99999999999", &OptionsRecord::ThumbnailsWidth, 32000},
      {"PatternWidth", "5000", &OptionsRecord::PatternWidth, 800},
      {"PatternHeight", "-8", &OptionsRecord::PatternHeight, 0},
      {"DockingThreshold", "-99999999999", &OptionsRecord::DockingThreshold, 0},
  };
  // The record is saved after each load, so the stored text is replaced by the held value, such as
  // 32000 for an UndoLevel of 2147483647.
  for (const auto& c : cases) {
    WriteRegistryString(kUser, kOptionsKey, c.name, c.stored);
    LoadOptions(record);
    EXPECT_EQ(record.*c.field, c.held) << c.name << " " << c.stored;
    SaveOptions(record);
    // The fallback -7 equals none of the held values, so a missing value cannot pass as a saved
    // one.
    EXPECT_EQ(ReadRegistryInt(kUser, kOptionsKey, c.name, -7), c.held) << c.name << " " << c.stored;
  }
  // The grid step starts at 1 rather than 0, so both "0" and "-4" give 1.
  for (const char* step : {"0", "-4", "99999999999"}) {
    WriteRegistryString(kUser, kOptionsKey, "GridHeight", step);
    LoadOptions(record);
    EXPECT_EQ(GridHeight, std::string(step) == "99999999999" ? 32000 : 1) << step;
  }
}

TEST_F(OptionsTest, WorkersRunAtThePriorityTheWindowShows) {
  WriteRegistryInt(kUser, kOptionsKey, "ThreadPriority", 99);
  // Loads straight into the applied record and then applies it to itself, the case in which
  // ApplyOptions skips its copy.
  LoadOptions(AppliedOptions());
  ApplyOptions(AppliedOptions());
  EXPECT_EQ(GetWorkerThreadPriority(), 15) << "time critical, as the slider's top shows";
  // A record set by code beyond the range is held when it is applied.
  OptionsRecord record = AppliedOptions();
  record.ThreadPriority = -9;
  record.UndoLevel = 2147483647;
  ApplyOptions(record);
  EXPECT_EQ(GetWorkerThreadPriority(), -15);
  EXPECT_EQ(AppliedOptions().UndoLevel, 32000);
  // The fixture does not restore the applied record, so the test does it here.
  ResetOptions(AppliedOptions());
}

TEST_F(OptionsTest, StoredPatternColoursAreHeldToAByteNotCutToOne) {
  // A bare cast to a byte would turn 300 into 44 and -5 into 251; held to the range they become
  // 255 and 0.
  WriteRegistryInt(kUser, kOptionsKey, "PatternColor1_Red", 300);
  WriteRegistryInt(kUser, kOptionsKey, "PatternColor1_Green", -5);
  WriteRegistryString(kUser, kOptionsKey, "PatternColor1_Blue", "99999999999");
  OptionsRecord record;
  LoadOptions(record);
  EXPECT_EQ(record.PatternColor1, (std::array<std::uint8_t, 3>{255, 0, 255}));
}

TEST_F(OptionsTest, AViewerThatIsNoFileSelectsTheDefaultViewer) {
  testsupport::TempFolder folder;
  // The options code only asks whether the file exists, so its content does not matter here.
  testsupport::WriteFileBytes(folder.File("viewer"), "#!/bin/sh\n");
  WriteRegistryInt(kUser, kOptionsKey, "UseDefaultHTMLViewer", 0);
  WriteRegistryString(kUser, kOptionsKey, "HTMLViewer", folder.File("missing"));
  OptionsRecord record;
  LoadOptions(record);
  EXPECT_EQ(record.UseDefaultHTMLViewer, 1);
  EXPECT_EQ(HelpViewer.useDefaultViewer, 1);
  EXPECT_EQ(HelpViewer.viewerPath, folder.File("missing"));

  // Only the path is rewritten. The stored flag is still 0, because the load above corrected the
  // record and not the store.
  WriteRegistryString(kUser, kOptionsKey, "HTMLViewer", folder.File("viewer"));
  LoadOptions(record);
  EXPECT_EQ(record.UseDefaultHTMLViewer, 0);
  EXPECT_EQ(HelpViewer.useDefaultViewer, 0);

  // The flag is 0 at this point, so the 1 expected below can only come from the check inside
  // SaveOptions.
  record.HTMLViewer = folder.File("gone");
  SaveOptions(record);
  EXPECT_EQ(record.UseDefaultHTMLViewer, 1) << "saving corrects the record it was given";
  EXPECT_EQ(ReadRegistryInt(kUser, kOptionsKey, "UseDefaultHTMLViewer", 0), 1);
  EXPECT_EQ(HelpViewer.viewerPath, folder.File("gone"));
}

TEST_F(OptionsTest, SavedOptionsLoadBackWithTheGridSize) {
  OptionsRecord saved = Defaults();
  saved.ThreadPriority = 4;
  // Saving sets the default-viewer flag for this path. Defaults() already has it at 1, so the
  // comparison after loading still holds.
  saved.HTMLViewer = "/no/such/viewer";
  // Zero is the lower end of the tile range and must come back as 0, not as the default 8.
  saved.PatternWidth = 0;
  saved.PatternColor1 = {1, 2, 3};
  saved.UseWindowsFileSelectors = 1;
  GridWidth = 7;
  GridHeight = 9;
  SaveOptions(saved);
  EXPECT_EQ(ReadRegistryInt(kUser, kOptionsKey, "PatternColor1_Red", 0), 3);
  EXPECT_FALSE(platform::RegistryReadValue(kUser, "Software\\Brelix\\OrvexKy\\Options", "UseWindowsFileSelectors"));
  // Overwrites both globals so that the 7 and 9 expected below must come from the store.
  GridWidth = GridHeight = 1;
  OptionsRecord loaded;
  LoadOptions(loaded);
  saved.UseWindowsFileSelectors = 0;  // never stored
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(GridWidth, 7);
  EXPECT_EQ(GridHeight, 9);
}

TEST_F(OptionsTest, AddOnsReadTheirOwnCheckerTileAndLeaveTheGridAlone) {
  SetOptionsDeliverable(16, false);
  // Differs from the current grid width of 10, so a read that ignored the deliverable setting
  // would show up as 30.
  WriteRegistryInt(kUser, kOptionsKey, "GridWidth", 30);
  OptionsRecord record;
  LoadOptions(record);
  EXPECT_EQ(record.PatternWidth, 16);
  EXPECT_EQ(record.PatternHeight, 16);
  EXPECT_EQ(GridWidth, 10);
  WriteRegistryInt(kUser, kOptionsKey, "PatternWidth", 8);
  LoadOptions(record);
  EXPECT_EQ(record.PatternWidth, 8) << "a stored size wins over the deliverable's default";
}

TEST_F(OptionsTest, ResetKeepsTheGridAndWritesNothing) {
  // Neither the default 10 nor any stored value, so a reset that touched the grid would be
  // noticed.
  GridWidth = GridHeight = 25;
  OptionsRecord record;
  record.HTMLViewer = "/x";
  ResetOptions(record);
  EXPECT_EQ(GridWidth, 25);
  EXPECT_EQ(record.HTMLViewer, "");
  EXPECT_EQ(record.UseDefaultHTMLViewer, 1);
  EXPECT_FALSE(platform::RegistryKeyExists(kUser, kOptionsKey));
  OptionsRecord copy;
  CopyOptions(copy, record);
  EXPECT_EQ(copy, record);
}

// Records the busy animation requests in order. It installs itself for its own lifetime and
// removes the pointer on destruction, so no hook call can reach a destroyed object.
class AnimationHooks : public platform::UiHooks {
 public:
  AnimationHooks() { platform::InstallUiHooks(this); }
  ~AnimationHooks() override { platform::InstallUiHooks(nullptr); }
  void SetBusyAnimation(bool running) override { calls.push_back(running); }
  std::vector<bool> calls;
};

TEST_F(OptionsTest, ApplyingHandsTheOptionsToWindowsAndTheMainFrame) {
  // Must exist before the first ApplyOptions call, or the request made there would not be
  // recorded.
  AnimationHooks hooks;
  OptionsRecord record = Defaults();
  record.PanelDocking = 1;
  record.DockingThreshold = 4;
  ApplyOptions(record);
  EXPECT_EQ(AppliedOptions(), record);
  EXPECT_EQ(AppliedWindowOptions.openingAnimation, 1);
  EXPECT_EQ(AppliedWindowOptions.panelDocking, 1);
  EXPECT_EQ(AppliedWindowOptions.dockingThreshold, 4);
  // Edits the applied record directly; the hook hears of it only once ApplyOptions runs again,
  // which adds the false after the first true.
  AppliedOptions().EnableAnim = 0;
  ApplyOptions(AppliedOptions());
  EXPECT_EQ(hooks.calls, (std::vector<bool>{true, false}));
}

TEST_F(OptionsTest, WorkerPriorityFollowsTheIndexHeldToItsRange) {
  // Covers the seven valid indexes and one beyond each end: 9 is held to 6 and -1 to 0.
  const std::pair<int, int> cases[] = {{0, -15}, {1, -2}, {2, -1}, {3, 0}, {4, 1}, {5, 2}, {6, 15}, {9, 15}, {-1, -15}};
  for (const auto& [index, priority] : cases) {
    // Sets the index without ApplyOptions, so the clamping seen here is that of
    // GetWorkerThreadPriority, which also writes the held index back.
    AppliedOptions().ThreadPriority = index;
    EXPECT_EQ(GetWorkerThreadPriority(), priority) << index;
    EXPECT_EQ(AppliedOptions().ThreadPriority, std::clamp(index, 0, 6));
  }
}

}  // namespace
