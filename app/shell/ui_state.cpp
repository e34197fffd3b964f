/*
 * Keeps the state the main window's parts share and passes each change on to whatever displays it.
 * The colour setters store a value and, when asked to notify, recompute the pair as the active
 * document shows it, then call the installed views. A change of document runs through the same
 * setters with unchanged colours, because the displayed pair depends on the document's channels.
 * Loading and saving move this state between memory and the settings, holding numbers to their
 * ranges as they are read.
 */
#include "app/shell/ui_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/shell/tool_windows.h"
#include "docview/tool_palette_dlg.h"
#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "platform/registry_store.h"

namespace {

constexpr const char* kOptionsSection = "Options";
constexpr const char* kPageSetupSection = "PageSetup";
constexpr const char* kPaletteSection = "CurrentPalette";
constexpr const char* kPaletteCountValue = "n Entries";

// A floating sprite is enough: a plain image then needs the composition tools too.
bool NeedsCompositionTools(const CActiveDocument& document) {
  return document.IsCompositionMode() || document.HasFloatingSprite();
}

// The one default serves all three components, so 255 means white and 0 black. The read is limited
// to 0..255, which lets the casts keep the full value; the result is ordered blue, green, red.
ColorBytes ReadColor(const char* name, int defaultValue) {
  const std::string prefix = name;
  const int red = ReadSettingInt(kOptionsSection, prefix + ".Red", defaultValue, 0, 255);
  const int green = ReadSettingInt(kOptionsSection, prefix + ".Green", defaultValue, 0, 255);
  const int blue = ReadSettingInt(kOptionsSection, prefix + ".Blue", defaultValue, 0, 255);
  return {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red)};
}

// Turns the blue-first entry round into the stored red-first text: {50, 100, 200} becomes "200 100
// 50". Loading parses that order, so the two must change together.
std::string PaletteEntryText(const PaletteEntry& entry) {
  return std::to_string(entry[2]) + " " + std::to_string(entry[1]) + " " + std::to_string(entry[0]);
}

// The section already holds exactly the palette: its count, its entries and nothing else. Rewriting it
// then would only cost one settings-file write per entry.
bool StoredPaletteMatches(const CColorTable& palette) {
  const std::vector<std::string> names =
      platform::RegistryValueNames(platform::RegistryRoot::CurrentUser, SettingSectionPath(kPaletteSection));
  // The extra one is the count value itself: 256 colours need 257 names. This is the check that
  // notices leftover entries beyond the count.
  if (names.size() != static_cast<size_t>(palette.GetCount()) + 1) return false;
  if (ReadSettingString(kPaletteSection, kPaletteCountValue, "") != std::to_string(palette.GetCount())) return false;
  int index = 0;
  for (const PaletteEntry& entry : palette.GetEntries())
    if (ReadSettingString(kPaletteSection, "Entrie" + std::to_string(index++), "") != PaletteEntryText(entry)) return false;
  return true;
}

void WriteColor(const char* name, const ColorBytes& color) {
  const std::string prefix = name;
  WriteSettingInt(kOptionsSection, prefix + ".Red", color[2]);
  WriteSettingInt(kOptionsSection, prefix + ".Green", color[1]);
  WriteSettingInt(kOptionsSection, prefix + ".Blue", color[0]);
}

// Every notified colour change comes through here. DisplayedColors is filled before the callbacks
// run, so anything they redraw from it gets the new pair.
void ColorsChanged() {
  // The fills read the colours as the active document shows them.
  const auto [foreground, background] = ShownProgramColors();
  std::memcpy(DisplayedColors.foreground, foreground.data(), 3);
  std::memcpy(DisplayedColors.background, background.data(), 3);
  const UiStateViews& views = StateViews();
  // Calling an empty std::function would throw, so each view is tested first.
  if (views.optionColorsChanged) views.optionColorsChanged();
  // The drawing-tool palette's wells show the pair wherever it was changed from (the Palette window,
  // the brush options).
  if (auto* palette = dynamic_cast<CToolPaletteDlg*>(GetToolWindow(ToolWindowId::kTool))) palette->UpdateControls();
  if (views.brushPreviewChanged) views.brushPreviewChanged();
}

}  // namespace

// The state is built on first use, so callers don't depend on the order in which static objects
// are initialised, and the reference stays valid from then on.
SharedUiState& UiState() {
  static SharedUiState state;
  return state;
}

UiStateViews& StateViews() {
  static UiStateViews views;
  return views;
}

// Works on copies: the chosen colours in UiState stay as they are, and only the returned pair
// passes through the document's channel switches.
std::pair<ColorBytes, ColorBytes> ShownProgramColors() {
  ColorBytes foreground = UiState().foreground, background = UiState().background;
  if (const CActiveDocument* document = UiState().activeDocument) {
    foreground = DisplayedColor(foreground, document->DisplayChannels());
    background = DisplayedColor(background, document->DisplayChannels());
  }
  return {foreground, background};
}

std::string DocumentStatusText(const CActiveDocument* document) {
  // The fixed composition text takes 51 characters and four numbers at most 11 each, 95 in all, so
  // nothing is cut off.
  char text[160];
  if (document == nullptr) return "No active document";
  if (document->IsCompositionMode()) {
    std::snprintf(text, sizeof text, "Composition : %d x %d - %d Sprites - Total # Of Sprite : %d", document->Width(),
                  document->Height(), document->TopLevelSpriteCount(), document->TotalSpriteCount());
  } else {
    std::snprintf(text, sizeof text, "Image : %d x %d", document->Width(), document->Height());
  }
  return text;
}

void UpdateDocumentStatusText() {
  if (const UiStateViews& views = StateViews(); views.showDocumentStatus)
    views.showDocumentStatus(DocumentStatusText(UiState().activeDocument));
}

// Needs both windows built, else it does nothing. Both visibilities are read before anything is
// shown or hidden, so the later tests see the state on entry.
void UpdateToolWindowForDocument(int mode) {
  if (GetToolWindow(ToolWindowId::kTool) == nullptr || GetToolWindow(ToolWindowId::kCompositionTools) == nullptr)
    return;
  const bool toolsShown = IsToolWindowVisible(ToolWindowId::kTool);
  const bool compositionShown = IsToolWindowVisible(ToolWindowId::kCompositionTools);
  // With both windows hidden -1 becomes 0, so activating a document does not open tools that were
  // closed.
  if (mode == -1) mode = toolsShown || compositionShown ? 1 : 0;
  if (mode == 0) {
    ShowToolWindow(ToolWindowId::kTool, false);
    ShowToolWindow(ToolWindowId::kCompositionTools, false);
    return;
  }
  const CActiveDocument* document = UiState().activeDocument;
  if (document == nullptr) return;
  // Swaps only when the unsuitable window is visible. If Tool is shown and the document enters
  // composition mode, the second branch hides it and shows CompositionTools; with both hidden,
  // mode 1 opens neither.
  if (!NeedsCompositionTools(*document) && compositionShown) {
    ShowToolWindow(ToolWindowId::kTool, true);
    ShowToolWindow(ToolWindowId::kCompositionTools, false);
  } else if (NeedsCompositionTools(*document) && toolsShown) {
    ShowToolWindow(ToolWindowId::kTool, false);
    ShowToolWindow(ToolWindowId::kCompositionTools, true);
  }
}

// The pointer is stored before the refresh calls because they read it back from UiState.
// Activating the same document again does nothing, so a change within it has to be announced
// through the separate update functions.
void SetActiveDocument(CActiveDocument* document) {
  if (UiState().activeDocument == document) return;
  UiState().activeDocument = document;
  UpdateToolWindowForDocument(-1);
  // The colours keep their values; the call is made for its notification, which shows them through
  // the new document's channels.
  SetForegroundColor(UiState().foreground, true);
  SetBackgroundColor(UiState().background, true);
  UpdateDocumentStatusText();
  // The current tool again for the new document: its stamp rule, and the tool palette's buttons.
  SetCurrentTool(-1, 1);
}

// Without notify only the chosen colour changes; DisplayedColors and the views keep the old one
// until the next notified change.
void SetForegroundColor(const ColorBytes& color, bool notify) {
  UiState().foreground = color;
  if (notify) ColorsChanged();
}

void SetBackgroundColor(const ColorBytes& color, bool notify) {
  UiState().background = color;
  if (notify) ColorsChanged();
}

int ClampPaletteCount(int stored) {
  // Has to come before the clamp, which would turn -5 into 1 instead of 256.
  if (stored < 0) return 256;
  return std::clamp(stored, 1, 256);
}

void LoadApplicationSettings() {
  GetCurrentPaintBrush().SetShape(16, 16, 50, 0);
  SetForegroundColor(ReadColor("ForegroundColor", 255), true);
  SetBackgroundColor(ReadColor("BackgroundColor", 0), true);
  OptionsRecord options;
  LoadOptions(options);
  ApplyOptions(options);
  SharedUiState& state = UiState();
  state.pageSetup.type = ReadSettingInt(kPageSetupSection, "Type", 1);
  state.pageSetup.alignment = ReadSettingInt(kPageSetupSection, "Alignment", 4);
  // The tolerance the colour tools read is a byte, whatever the stored text says.
  Tolerance = static_cast<uint8_t>(ReadSettingInt(kOptionsSection, "Tolerance", 0, 0, 255));
  const int count = ClampPaletteCount(ReadSettingInt(kPaletteSection, kPaletteCountValue, 256));
  // The table gets its size first so that each index written in the loop exists.
  state.palette.SetSize(count);
  for (int i = 0; i < count; ++i) {
    const std::string text = ReadSettingString(kPaletteSection, "Entrie" + std::to_string(i), "0 0 0");
    // sscanf leaves the variables it finds no number for untouched, so "12 7" gives red 12, green
    // 7 and blue 0.
    int red = 0, green = 0, blue = 0;
    std::sscanf(text.c_str(), "%d %d %d", &red, &green, &blue);
    // Held to a byte like every stored colour, never cut to its low byte.
    const auto byte = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    state.palette.SetColor(i, byte(red), byte(green), byte(blue));
  }
}

void SaveApplicationSettings() {
  const SharedUiState& state = UiState();
  WriteColor("ForegroundColor", state.foreground);
  WriteColor("BackgroundColor", state.background);
  WriteSettingInt(kPageSetupSection, "Type", state.pageSetup.type);
  WriteSettingInt(kPageSetupSection, "Alignment", state.pageSetup.alignment);
  WriteSettingInt(kOptionsSection, "Tolerance", Tolerance);
  SaveOptions(AppliedOptions());
  // The palette is saved last because of this return: anything placed below it would be skipped
  // whenever the palette is unchanged.
  if (StoredPaletteMatches(state.palette)) return;
  // Writing alone would leave old entries behind: after shrinking from 256 colours to 3, Entrie3
  // to Entrie255 would stay and the match above would keep failing.
  DeleteSettingSection(kPaletteSection);
  WriteSettingInt(kPaletteSection, kPaletteCountValue, state.palette.GetCount());
  int index = 0;
  for (const PaletteEntry& entry : state.palette.GetEntries())
    WriteSettingString(kPaletteSection, "Entrie" + std::to_string(index++), PaletteEntryText(entry));
}
