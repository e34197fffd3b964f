// The Palette window: the tool window from which the current colours are picked off the true colour map,
// the left button setting the foreground and the right button the background. Its buttons load, save and
// reset the map's settings and open the Palette Options window; "X" hides it.
#pragma once

#include <cstdint>

#include "vyx/vyx_window.h"

class CColorMapCtrl;

enum PaletteWindowId {
  kPaletteMap = 1097,
  kPaletteLoad = 1096,
  kPaletteSave = 1068,
  kPaletteReset = 1069,
  kPalettePreferences = 1070,
  kPaletteHelp = 1071,
  kPaletteAbout = 1083,
  kPaletteX = 1084,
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
