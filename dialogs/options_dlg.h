// The Options dialog: edits a working copy of the program's options (animations, cursors, panel docking,
// worker priority, thumbnail size, undo levels, save prompt, add-ons kept loaded, brush outline, help
// viewer, transparency checker with a live preview) and registers or removes the file types. "&Apply"
// makes the copy the program's options and stores it; "Close" and "X" drop it.
#pragma once

#include "picture/options.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum OptionsDlgId {
  kOptEnableAnim = 1438,
  kOptOpeningAnim = 1449,
  kOptSpriteAnim = 1459,
  kOptColorCursor = 1450,
  kOptPanelDocking = 1451,
  kOptDockingThreshold = 1454,
  kOptDockingThresholdSpin = 1455,
  kOptThreadPriority = 1439,
  kOptThumbnailWidth = 1444,
  kOptThumbnailWidthSpin = 1445,
  kOptThumbnailHeight = 1446,
  kOptThumbnailHeightSpin = 1447,
  kOptUndoLevels = 1443,
  kOptUndoLevelsSpin = 1442,
  kOptAskSave = 1448,
  kOptKeepPlugins = 1452,
  kOptShowBrush = 1457,
  kOptRegister = 1637,
  kOptUnregister = 1638,
  kOptWindowsFileSelectors = 1453,
  kOptWindowsColorSelectors = 1456,
  kOptPatternWidth = 1461,
  kOptPatternWidthSpin = 1462,
  kOptPatternHeight = 1463,
  kOptPatternHeightSpin = 1464,
  kOptPatternColor0 = 1480,
  kOptPatternColor1 = 1481,
  kOptPreview = 1654,
  kOptDefaultViewer = 1460,
  kOptViewerLabel = 1653,
  kOptViewer = 1458,
  kOptViewerBrowse = 1437,
  kOptApply = 1434,
  kOptClose = 1435,
  kOptCaptionX = 1436,
  kOptReset = 1433,
  kOptHelp = 1431,
  kOptAbout = 1432,
};

class COptionsDlg : public CVyxWindow {
 public:
  explicit COptionsDlg(QWidget* parent);

  // Opens the dialog modelessly (the modal run, DoModal, does the same set-up).
  void Attach() { show(); }
  void UpdateControls();
  void ReadControls();
  void DrawPreview();
  const OptionsRecord& WorkingCopy() const { return options_; }
  const CPicture& Preview() const { return preview_; }
  // A colour well changed.
  void OnValueChanged(QWidget* control) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void EnableApply();
  void EnableViewerControls();
  void Apply();

  OptionsRecord options_;
  CPicture preview_;
  bool busy_ = true;
};
