// The filter dialogs without a preview: Blur, Tint and Drop Shadow. Each shows the caller's values and
// on Apply gives them back and stores them.
#pragma once

#include "modframe/module_dialog.h"
#include "modules/ovc/ovc_settings.h"

enum BlurDlgId {
  kBlurClose = 1001,
  kBlurHelp = 1015,
  kBlurApply = 1016,
  kBlurCancel = 1017,
  kBlurHorizontal = 1018,
  kBlurHorizontalSpin = 1019,
  kBlurVertical = 1020,
  kBlurVerticalSpin = 1021,
  kBlurReset = 1032,
};

class CBlurDlg : public CModuleDialog {
 public:
  explicit CBlurDlg(BlurSettings* settings);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;

 private:
  BlurSettings* settings_;
};

enum TintDlgId {
  kTintClose = 1001,
  kTintCancel = 1003,
  kTintTransparencySpin = 1011,
  kTintHelp = 1015,
  kTintApply = 1028,
  kTintRed = 1029,
  kTintGreen = 1030,
  kTintBlue = 1031,
  kTintTransparency = 1032,
  kTintRedSpin = 1033,
  kTintGreenSpin = 1034,
  kTintBlueSpin = 1035,
  kTintWell = 1036,
};

class CTintDlg : public CModuleDialog {
 public:
  explicit CTintDlg(TintSettings* settings);

 protected:
  void OnInitDialog() override;
  void OnValueChanged(QWidget* control) override;
  void OnOk() override;

 private:
  void WellFromEdits();

  TintSettings* settings_;
  int filling_ = 1;
};

enum DropShadowDlgId {
  kShadowClose = 1001,
  kShadowHelp = 1015,
  kShadowApply = 1016,
  kShadowCancel = 1017,
  kShadowWell = 1028,
  kShadowReset = 1029,
  kShadowDistance = 1038,
  kShadowDistanceSpin = 1039,
  kShadowAngle = 1040,
  kShadowAngleSpin = 1041,
  kShadowSoftness = 1042,
  kShadowSoftnessSpin = 1043,
  kShadowTransparency = 1045,
  kShadowTransparencySpin = 1046,
  kShadowFirstLight = 1067,  // 1067..1074: the eight light-angle buttons
};

class CDropShadowDlg : public CModuleDialog {
 public:
  explicit CDropShadowDlg(DropShadowSettings* settings);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;

 private:
  void ShowValues(const DropShadowSettings& settings);
  // Checks exactly the light buttons whose angle is the angle edit's value.
  void CheckLightButtons();

  DropShadowSettings* settings_;
};

// The angle of a light-angle button (1067..1074), -1 for any other id.
int LightButtonAngle(int id);
