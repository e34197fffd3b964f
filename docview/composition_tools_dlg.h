// CCompositionToolsDlg: the floating "Composition tools" window with which the user edits the current
// sprite of a composition or the floating sprite of a picture: tools, grouping, order, flips and turns,
// trimming, alignment, exact size and rotation. Every change is a document operation; the window only
// collects the parameters and enables what applies. What it needs of the program comes through a host.
#pragma once

#include <QPoint>

#include <functional>

#include "docview/composition_tools_logic.h"
#include "vyx/vyx_window.h"

class COrvexKyPictureDoc;

enum CompositionToolsControl : int {
  kCompToolNormal = 1204,
  kCompToolZoom = 1201,
  kCompToolSelect = 1202,
  kCompToolText = 1203,
  kCompGroup = 1424,
  kCompUngroup = 1425,
  kCompExplode = 1426,
  kCompFlatten = 1427,
  kCompHFlip = 1405,
  kCompVFlip = 1196,
  kCompRotateLeft = 1197,
  kCompRotateRight = 1198,
  kCompAngleLabel = 1288,
  kCompAngle = 1406,
  kCompAngleSpin = 1092,
  kCompAngleApply = 1412,
  kCompFront = 1420,
  kCompForward = 1421,
  kCompBackward = 1422,
  kCompBack = 1423,
  kCompAlignmentLabel = 1431,
  kCompRelativeToScreen = 1538,
  kCompSizeLabel = 1432,
  kCompWidthLabel = 1458,
  kCompWidth = 1104,
  kCompWidthSpin = 1118,
  kCompWidthUnit = 1460,
  kCompHeightLabel = 1459,
  kCompHeight = 1105,
  kCompHeightSpin = 1119,
  kCompHeightUnit = 1283,
  kCompPercentWidthLabel = 1286,
  kCompPercentWidth = 1106,
  kCompPercentWidthSpin = 1418,
  kCompPercentWidthUnit = 1284,
  kCompPercentHeightLabel = 1287,
  kCompPercentHeight = 1107,
  kCompPercentHeightSpin = 1396,
  kCompPercentHeightUnit = 1285,
  kCompKeepAspect = 1415,
  kCompFit = 1200,
  kCompSizeApply = 1417,
  kCompHelp = 1125,
  kCompAbout = 1126,
  kCompClose = 1403,
  kCompLoadPicture = 1235,
  kCompSavePicture = 1236,
  kCompNextPicture = 1238,
  kCompFullScreenEdit = 1239,
  kCompView = 1241,
  kCompToolOptions = 1234,
};
// The alignment buttons, by position 0..8 (upper-left .. lower-right).
inline constexpr int kCompAlignButtons[9] = {1407, 1408, 1409, 1410, 1411, 1413, 1414, 1416, 1419};

inline constexpr const char* kCompositionToolsSection = "CompositionTools";

struct CompositionToolsHost {
  std::function<COrvexKyPictureDoc*()> activeDocument;
  // The Text button: the text tool window.
  std::function<void()> textTool;
  // The side buttons, Help and About, by control id; and whether a side button applies now.
  std::function<void(int control)> sideButton;
  std::function<bool(int control)> sideButtonEnabled;
  // The picture window's first menu at a screen point.
  std::function<void(QPoint screen)> contextMenu;
};

class CCompositionToolsDlg : public CVyxWindow {
 public:
  CCompositionToolsDlg(CompositionToolsHost host, QWidget* parent);
  ~CCompositionToolsDlg() override;

  // Refreshes the window from the active document.
  void UpdateControls();
  // Latches Normal, Zoom or Select for the current tool.
  void UpdateToolButtons();
  // "Keep aspect ratio" is checked: sprites resized here or on the canvas keep their proportions.
  bool KeepAspect() const;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  COrvexKyPictureDoc* Document() const;
  void Enable(int id, bool on);
  int Value(int id) const;
  void SetValue(int id, int value);
  void ShowFields(const CompositionSizeFields& fields);
  void PixelsEdited(bool widthChanged);
  void PercentEdited(bool widthChanged);
  void ResetSizes();

  CompositionToolsHost host_;
  CCompositionSizeCalc calc_;
  bool updating_ = true;
};
