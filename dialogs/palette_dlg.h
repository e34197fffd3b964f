// The Palette window: the tool window from which the current colours are picked off the true colour map,
// the left button setting the foreground and the right button the background. Its buttons load, save and
// reset the map's settings and open the Palette Options window; "X" hides it.
#pragma once

#include <cstdint>

#include "vyx/vyx_window.h"

class CColorMapCtrl;

enum PaletteWindowId {
  kColorPaletteMap = 1097,
  kColorPaletteLoad = 1096,
  kColorPaletteSave = 1068,
  kColorPaletteReset = 1069,
  kColorPalettePreferences = 1070,
  kColorPaletteHelp = 1071,
  kColorPaletteAbout = 1083,
  kColorPaletteX = 1084,
};

class CPaletteDlg : public CVyxWindow {
 public:
  explicit CPaletteDlg(QWidget* parent);

  CColorMapCtrl* Picker() const;
  // The picker's report: the colour under the pointer (0x00RRGGBB) and the buttons held.
  void OnColorPick(uint32_t rgb, int left, int right);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
};
