// The button factory: the settings of the four bevelled sides, a live preview of the button drawn on the
// current picture, a library of ready-made styles and button description files.
#pragma once

#include <memory>
#include <vector>

#include "modules/lanyard/webtools/button_settings.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum ButtonFactoryControlId {
  kButtonPreviewButton = 1004, kButtonEnablePreview = 1005, kButtonShade = 1006, kButtonInvert = 1007,
  kButtonOk = 1011, kButtonCancel = 1012, kButtonHelpButton = 1014, kButtonClose = 1031, kButtonWidthText = 1034,
  kButtonHeightText = 1035, kButtonSize = 1036, kButtonSizeSpin = 1039, kButtonTransparency = 1040,
  kButtonTransparencySpin = 1041, kButtonPreviewPane = 1083, kButtonColor = 1090, kButtonBackground = 1091,
  kButtonShadeColor = 1099, kButtonStretch = 1102, kButtonFill = 1105, kButtonLibrary = 1106, kButtonLeft = 1113,
  kButtonTop = 1114, kButtonRight = 1115, kButtonBottom = 1116, kButtonUnit = 1117, kButtonHelp = 1125,
  kButtonPaneSave = 1126, kButtonPaneCopy = 1127, kButtonPaneView = 1128, kButtonPaneExport = 1129,
  kButtonLoad = 1130, kButtonSaveFile = 1131,
};

// The library's thumbnails: the sample picture drawn with every preset, framed in black; built once.
const std::vector<std::unique_ptr<CPicture>>& ButtonPresetThumbnails();

class CButtonFactoryDlg : public CVyxWindow {
 public:
  CButtonFactoryDlg();

  // 1 after OK (the settings are stored), 2 after Cancel or X.
  int Run(CPicture* picture);
  const ButtonSettings& Settings() const { return settings_; }
  const CPicture& PreviewPicture() const { return work_; }
  // Makes preset `index` of the library the current settings, as a double click on it does.
  void ChoosePreset(int index);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;
  void reject() override;

 private:
  void ShowSideControls();
  void StoreSideControls();
  void ShowShadeControls();
  void RefreshPreview(bool force);
  void LoadFile();
  void SaveFile();
  void FillLibrary();

  CPicture* source_ = nullptr;
  CPicture work_;
  ButtonSettings settings_;
  bool settingControls_ = false;
  // Set while the checked sides disagree on a value, so that storing leaves each side's own value.
  bool typeMixed_ = false, invertMixed_ = false, colorMixed_ = false, shadeMixed_ = false, unitMixed_ = false;
};
