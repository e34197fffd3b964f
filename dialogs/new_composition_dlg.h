// The New Composition dialog: the background of a new composition, a picture of the chosen size and
// colour onto which one of the open pictures may be placed (stretched, fitted or at its own size in one
// of nine positions). OK builds the picture; the caller opens it as a new document.
#pragma once

#include <memory>

#include "dialogs/dialog_services.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum NewCompositionId {
  kCompositionWidth = 1104,
  kCompositionWidthSpin = 1118,
  kCompositionHeight = 1105,
  kCompositionHeightSpin = 1119,
  kCompositionRed = 1008,
  kCompositionGreen = 1009,
  kCompositionBlue = 1010,
  kCompositionRedSpin = 1325,
  kCompositionGreenSpin = 1326,
  kCompositionBlueSpin = 1327,
  kCompositionWell = 1059,
  kCompositionDocuments = 1265,
  kCompositionView = 1130,
  kCompositionPictureWidth = 1478,
  kCompositionPictureHeight = 1283,
  kCompositionWidthLabel = 1458,
  kCompositionHeightLabel = 1459,
  kCompositionStretch = 1389,
  kCompositionBestFit = 1390,
  kCompositionNormal = 1391,
  kCompositionOk = 1394,
  kCompositionCancel = 1129,
  kCompositionX = 1403,
  kCompositionHelp = 1401,
  kCompositionAbout = 1402,
};
// Save, Copy and View of the chosen picture (the pane has no Export).
inline constexpr PicturePaneButtons kCompositionPane{1404, 1405, 1406, 0};
// The position buttons, positions 0 to 8 row by row.
inline constexpr int kCompositionPositions[9] = {1407, 1408, 1409, 1410, 1411, 1413, 1414, 1416, 1419};

class CNewCompositionDlg : public CVyxWindow {
 public:
  explicit CNewCompositionDlg(QWidget* parent);
  ~CNewCompositionDlg() override;

  // Runs modally: the new composition picture (the caller owns it and opens it as a document) after
  // OK, null after Cancel, "X" or when it could not be allocated (an error was shown then).
  std::unique_ptr<CPicture> Run();
  std::unique_ptr<CPicture> TakeResult() { return std::move(result_); }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  int Value(int id) const;
  bool Checked(int id) const;
  void PositionRule();
  void ChooseDocument();
  void PictureControls(bool enable);
  void ColourEdited();
  void Latch(int position);
  int LatchedPosition() const;
  void Ok();

  std::unique_ptr<CPicture> result_;
  bool guard_ = true;
};
