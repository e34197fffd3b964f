// The suite's colour selector: 48 basic colours, 16 custom colours kept in the settings, a palette view
// and a gradient through the current colour, red, green and blue fields with spins, "Add" and a screen
// "Pick".
#pragma once

#include <QString>

#include <array>

#include "ovxdlg/color_selection.h"
#include "vyx/vyx_window.h"

class CColorWell;

enum ColorSelectorId {
  kColorFirstBasic = 1314,  // 48 cells, row by row
  kColorFirstCustom = 1298,  // C0..C15
  kColorCurrent = 1297,
  kColorBasicGroup = 1151,
  kColorCustomGroup = 1139,
  kColorPalette = 1240,
  kColorGradient = 1244,
  kColorRed = 1241,
  kColorGreen = 1132,
  kColorBlue = 1133,
  kColorRedSpin = 1247,
  kColorGreenSpin = 1249,
  kColorBlueSpin = 1250,
  kColorRedLabel = 1246,
  kColorGreenLabel = 1034,
  kColorBlueLabel = 1035,
  kColorAdd = 1245,
  kColorPick = 1203,
  kColorOk = 1242,
  kColorCancel = 1243,
  kColorHelpButton = 1071,
  kColorHelp = 1237,
  kColorClose = 1194,
};

class CColorSelectorDlg : public CVyxWindow {
 public:
  CColorSelectorDlg(ColorRef initial, const char* title);

  ColorRef CurrentColor() const;
  const CustomColors& Custom() const { return custom_; }
  bool InPickMode() const { return pickMode_ != 0; }
  // Takes the colour the screen shows at a global position, as a left click in pick mode does.
  void PickScreenColor(QPoint global);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void mousePressEvent(QMouseEvent* event) override;
  void reject() override;

 private:
  void SelectColor(ColorRef color, bool recomputeGradient);
  void OnFieldChanged();
  void SetPickMode(bool on);
  void Close(int code);

  int updating_ = 1;
  int pickMode_ = 0;
  ColorRef initial_;
  QString title_;
  CustomColors custom_;
  std::array<CColorWell*, kCustomColorCount> cells_{};
};

// Runs the selector; the chosen colour after OK, the given one after Cancel or the close box.
ColorRef RunColorSelector(ColorRef color, const char* title);
// The desktop's colour chooser in its place, owned by the active window, with custom colours kept for
// the process (black at first); the chosen colour, or the given one when cancelled.
ColorRef ChooseDesktopColor(ColorRef color);
