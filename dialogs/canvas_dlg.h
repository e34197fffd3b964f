// The Canvas dialog: a new canvas size for a picture and where the picture's centre lands on it, in
// pixels, in percent or by one of nine anchors, over a background colour; Apply replaces the picture by
// the canvas.
#pragma once

#include <functional>

#include "dialogs/dialog_services.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum CanvasId {
  kCanvasWidth = 1104,
  kCanvasWidthSpin = 1118,
  kCanvasHeight = 1105,
  kCanvasHeightSpin = 1119,
  kCanvasCentreX = 1133,
  kCanvasCentreXSpin = 1097,
  kCanvasCentreY = 1098,
  kCanvasCentreYSpin = 1099,
  kCanvasWidthPercent = 1147,
  kCanvasWidthPercentSpin = 1149,
  kCanvasHeightPercent = 1148,
  kCanvasHeightPercentSpin = 1150,
  kCanvasCentreXPercent = 1135,
  kCanvasCentreXPercentSpin = 1144,
  kCanvasCentreYPercent = 1145,
  kCanvasCentreYPercentSpin = 1146,
  kCanvasRed = 1008,
  kCanvasGreen = 1009,
  kCanvasBlue = 1010,
  kCanvasRedSpin = 1325,
  kCanvasGreenSpin = 1326,
  kCanvasBlueSpin = 1327,
  kCanvasWell = 1059,
  kCanvasCurrentWidth = 1154,
  kCanvasCurrentHeight = 1155,
  kCanvasPreview = 1165,
  kCanvasApply = 1140,
  kCanvasCancel = 1141,
  kCanvasX = 1153,
  kCanvasReset = 1130,
  kCanvasHelp = 1125,
  kCanvasAbout = 1126,
};
// Save, Copy, View and Export of the canvas picture.
inline constexpr PicturePaneButtons kCanvasPane{1127, 1128, 1129, 1131};
// The anchor buttons, codes 0 to 8 row by row.
inline constexpr int kCanvasAnchors[9] = {1164, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163};

class CCanvasDlg : public CVyxWindow {
 public:
  explicit CCanvasDlg(QWidget* parent);
  ~CCanvasDlg() override;

  // Runs modally on the picture with the program's background colour (0x00BBGGRR). Apply replaces the
  // picture by the canvas after `saveUndo` (when given) has readied the change to the canvas's width and
  // height (its whole-picture snapshot); when that answers false for want of memory the picture stays, the
  // memory message is shown and the dialog stays open. 1 after Apply, 2 after Cancel, "X" or when the
  // canvas could not be allocated (an error was shown then).
  int Run(CPicture* picture, uint32_t background, std::function<bool(int width, int height)> saveUndo);
  // Opens the dialog modelessly (the modal run uses it too).
  void Attach(CPicture* picture, uint32_t background, std::function<bool(int width, int height)> saveUndo);
  const CPicture& Canvas() const { return canvas_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  int Value(int id) const;
  void SetValue(int id, int value);
  void Reset();
  void Percentages();
  // Builds the canvas and shows it; false when its memory was refused (said, and the dialog ended).
  bool Build(bool final);
  void Edited(int id);
  void Anchor(int code);
  void Apply();

  CPicture* picture_ = nullptr;
  uint32_t background_ = 0;
  std::function<bool(int width, int height)> saveUndo_;
  CPicture canvas_;
  bool guard_ = true;
  // A refused build ended the dialog: edits still arriving build nothing and say nothing again.
  bool refused_ = false;
};
