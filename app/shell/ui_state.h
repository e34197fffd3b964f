// What the parts of the main window share: the active picture document, the foreground and background
// colours, the page-setup choice, the current palette, and the settings that hold them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "dialogs/page_setup.h"
#include "docview/channel_flags.h"
#include "picture/color_table.h"

class CPicture;

// What the shell needs of the active picture document; the picture document implements it.
class CActiveDocument {
 public:
  virtual ~CActiveDocument() = default;
  virtual bool IsCompositionMode() const = 0;
  virtual bool HasFloatingSprite() const = 0;
  virtual int Width() const = 0;  // of the composite in composition mode, else of the picture
  virtual int Height() const = 0;
  virtual int TopLevelSpriteCount() const = 0;
  virtual int TotalSpriteCount() const = 0;
  // The channel switches through which the document displays the chosen colours.
  virtual ChannelFlags DisplayChannels() const = 0;
  // The picture its views show: the composite in composition mode, else the display copy.
  virtual const CPicture* ShownPicture() const = 0;
};

// Blue, green, red.
using ColorBytes = std::array<std::uint8_t, 3>;

struct SharedUiState {
  CActiveDocument* activeDocument = nullptr;
  ColorBytes foreground{255, 255, 255};
  ColorBytes background{0, 0, 0};
  PageSetupRecord pageSetup;
  CColorTable palette;
};
SharedUiState& UiState();

// The windows that show the shared state, told when it changes. The parts that own those windows install
// these; an empty one does nothing.
struct UiStateViews {
  // The colours changed: first the option windows' previews, then the status area's brush preview.
  std::function<void()> optionColorsChanged;
  std::function<void()> brushPreviewChanged;
  // The active document's status text changed.
  std::function<void(const std::string& text)> showDocumentStatus;
};
UiStateViews& StateViews();

// The foreground and background colours as the active document displays them (through its channel
// switches); the chosen ones without an active document.
std::pair<ColorBytes, ColorBytes> ShownProgramColors();

// "Composition : w x h - n Sprites - Total # Of Sprite : t", "Image : w x h", or "No active document".
std::string DocumentStatusText(const CActiveDocument* document);
// Shows that text in the progress bar's info pane.
void UpdateDocumentStatusText();

// Makes the document the active one (null for none) and brings the tool windows and the status up to
// date when it changed.
void SetActiveDocument(CActiveDocument* document);
// Chooses between the drawing tools and the composition tools for the active document: -1 keeps the
// pair shown when either is, 0 hides both, 1 swaps to the one the document needs.
void UpdateToolWindowForDocument(int mode);

void SetForegroundColor(const ColorBytes& color, bool notify);
void SetBackgroundColor(const ColorBytes& color, bool notify);

// The palette entry count stored under CurrentPalette: a negative count means 256, and any count is
// kept within 1..256.
int ClampPaletteCount(int stored);

// Start-up: brush shape, colours, options (loaded and applied), page setup, tolerance, palette.
void LoadApplicationSettings();
// Main window close: colours, page setup, tolerance, options, palette.
void SaveApplicationSettings();
