// The Info window: what lies under the pointer on the picture canvas (coordinates, the colour as red,
// green, blue and hue, saturation, value) and the picture's size and zoom. It computes nothing: the canvas
// hands it its read-out texts. The window's "X" hides it.
#pragma once

#include <array>
#include <string>

#include "vyx/vyx_window.h"

enum InfoId {
  kInfoX = 1266,
  kInfoY = 1267,
  kInfoWidth = 1104,
  kInfoHeight = 1105,
  kInfoZoom = 1014,
  kInfoRed = 1008,
  kInfoGreen = 1009,
  kInfoBlue = 1010,
  kInfoHue = 1136,
  kInfoSaturation = 1137,
  kInfoValue = 1013,
  kInfoHelp = 1125,
  kInfoAbout = 1126,
  kInfoClose = 1031,
};

class CInfoDlg : public CVyxWindow {
 public:
  explicit CInfoDlg(QWidget* parent);

    // The canvas's read-out under the pointer, in the order X, Y, Width, Height, Zoom, R, G, B, H, S, V,
  // the zoom as a factor ("0.5") shown as a ratio ("1:2"). Nothing while the window is hidden.
  void ShowReadout(const std::array<std::string, 11>& texts);
  // The pointer off the picture: "---" in X, Y and the colour values; size and zoom stay.
  void ShowOutside();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void SetValue(int id, const QString& text);
};
