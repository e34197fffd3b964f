// The Info window: what lies under the pointer on the picture canvas (coordinates, the colour as red,
// green, blue and hue, saturation, value) and the picture's size and zoom. The canvas writes the read-outs;
// the window's "X" hides it.
#pragma once

#include <cstdint>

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

// Hue in degrees (-1 without saturation), saturation and value in percent, each truncated toward zero
// after single-precision arithmetic.
struct HsvReadout {
  int hue;
  int saturation;
  int value;
};
HsvReadout ComputeHsvReadout(uint8_t red, uint8_t green, uint8_t blue);

class CInfoDlg : public CVyxWindow {
 public:
  explicit CInfoDlg(QWidget* parent);

  // The pointer over picture pixel (x, y) of colour red, green, blue, in a picture of width x height
  // shown at the zoom factor.
  void ShowPoint(int x, int y, const uint8_t* bgr, int width, int height, double zoom);
  // The pointer off the picture: "---" in X, Y and the colour values; size and zoom stay.
  void ShowOutside();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void SetValue(int id, const QString& text);
};
