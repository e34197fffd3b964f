// The Filling options window: the fill type of the fill tool and the filled shapes (a solid colour or one
// of seventeen gradients of the colour pair), whether the two colours are exchanged, the angle of the
// free-angle, radial and spiral types and the extrapolation of the free-angle ones, with a live preview
// filled by the fill engine. The settings live for the process only; "X" hides the window.
#pragma once

#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum FillingId {
  kFillingType = 1265,
  kFillingAngle = 1263,
  kFillingAngleSpin = 1264,
  kFillingAngleLabel = 1261,
  kFillingSwap = 1267,
  kFillingExtrapolation = 1268,
  kFillingPreview = 1258,
  kFillingHelp = 1255,
  kFillingAbout = 1256,
  kFillingX = 1257,
};

// Which options a fill type uses.
struct FillTypeOptions {
  bool angle;
  bool swap;
  bool extrapolation;
};
FillTypeOptions OptionsOfFillType(int type);

class CFillingDlg : public CVyxWindow {
 public:
  explicit CFillingDlg(QWidget* parent);

  // Reads the four controls into the fill engine's settings, refills the preview and shows it. Nothing
  // before the window is built.
  void UpdatePreview();
  const CPicture& Preview() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyEnableRule();

  CPicture preview_;
  bool ready_ = false;
};
