// The settings dialogs of the background generators. Each runs modally and answers 1 on OK, 2 on
// Cancel or the caption's "X".
#pragma once

#include <memory>

#include "modules/bxback/background_renders.h"
#include "picture/picture.h"
#include "modframe/module_dialog.h"

// Control ids shared by the dialogs.
enum BxBackControlId {
  // Numbers repeat from dialog to dialog: 1007 is kRandomSeed, kCheckerBlocWidth and
  // kGradientRed1, and 1020 is both kCheckerBlocHeightSpin and kGradientOk. An id therefore has a
  // meaning only within its own dialog, and a new control needs a number that its dialog does not
  // use yet.
  kBxHelp = 1000, kBxOk = 1003, kBxCancel = 1004, kBxClose = 1002,
  kBxWidth = 1005, kBxHeight = 1006, kBxWidthSpin = 1016, kBxHeightSpin = 1017,
  // Random
  kRandomSeed = 1007, kRandomSeedSpin = 1018, kRandomGray = 1012, kRandomRed = 1008, kRandomGreen = 1009,
  kRandomBlue = 1010, kRandomAlpha = 1011,
  // Checkerboard
  kCheckerBlocWidth = 1007, kCheckerBlocHeight = 1008, kCheckerBlocWidthSpin = 1018,
  kCheckerBlocHeightSpin = 1020, kCheckerColor0 = 1061, kCheckerColor1 = 1030,
  // Square Gradient
  kSquareType = 1066, kSquareWell0 = 1061, kSquareWell1 = 1030, kSquareWell2 = 1031, kSquareWell3 = 1064,
  kSquarePreview = 1063,
  // Gradient
  kGradientOk = 1020, kGradientCancel = 1021, kGradientType = 1023, kGradientRed1 = 1007,
  kGradientRed2 = 1010, kGradientWell1 = 1030, kGradientWell2 = 1031, kGradientSwap = 1056,
  kGradientAngleLabel = 1034, kGradientAngle = 1053, kGradientAngleSpin = 1054, kGradientTwm = 1055,
  kGradientPreview = 1022,
};

// OK, Cancel, "X" and Help of the module's dialogs, and their colour wells.
class CBxBackDlg : public CModuleDialog {
 public:
  // The button ids are arguments because the dialogs differ in them: the gradient dialog answers
  // to kGradientOk where the random dialog answers to kBxOk.
  CBxBackDlg(const DialogTemplate* dialogTemplate, int okId, int cancelId, int closeId, int helpTopic,
             const char* helpPage);

 protected:
  // The three bytes run blue, green, red, so bgr[2] is the red one.
  void SetWellColor(int id, const uint8_t* bgr);
  void GetWellColor(int id, uint8_t* bgr) const;
};

class CRandomDlg : public CBxBackDlg {
 public:
  CRandomDlg();
  // Fills *settings on 1 and leaves it as it was on 2.
  int Run(RandomSettings* settings);

 protected:
  void OnInitDialog() override;
  void OnOk() override;

 private:
  RandomSettings* settings_ = nullptr;
};

class CCheckerboardDlg : public CBxBackDlg {
 public:
  CCheckerboardDlg();
  int Run(CheckerboardSettings* settings);

 protected:
  void OnInitDialog() override;
  void OnOk() override;

 private:
  CheckerboardSettings* settings_ = nullptr;
};

// One corner-colour preset of the Square Gradient list.
struct SquareGradientPreset {
  // A loop over the table stops at name[0] == '\0', so the closing row needs an empty string here,
  // not a null pointer.
  const char* name;
  SquareCorners corners;
};
// The presets; the last row's name is empty.
extern const SquareGradientPreset kSquareGradientPresets[];

class CSquareGradientDlg : public CBxBackDlg {
 public:
  CSquareGradientDlg();
  int Run(int* width, int* height, SquareCorners* corners);
  void UpdateSquarePreview();
  // The picture is a member of the dialog: the reference can still be read after Run returns, but
  // not once the dialog is destroyed.
  const CPicture& Preview() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnOk() override;
  void OnValueChanged(QWidget* control) override;

 private:
  void OnPreset(int index);
  SquareCorners ReadWells() const;

  int* width_ = nullptr;
  int* height_ = nullptr;
  SquareCorners* corners_ = nullptr;
  CPicture preview_;
};

class CGradientDlg : public CBxBackDlg {
 public:
  CGradientDlg();
  int Run(GradientSettings* settings);
  void UpdateGradientPreview();
  const CPicture& Preview() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
  void OnValueChanged(QWidget* control) override;

 private:
  void ReadControls(GradientSettings* settings) const;
  // The tests pin two cases: type 1 leaves the angle field and kGradientTwm disabled, and type 7
  // leaves kGradientTwm enabled.
  void EnableForType(int fillType);

  GradientSettings* settings_ = nullptr;
  CPicture preview_;
  bool painting_ = false;
};
