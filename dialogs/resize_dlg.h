// The Resize dialog: a new width and height in pixels or in percent of the current size, the ratio kept
// or not, then an interpolated or nearest-neighbour resample in place with optional smoothing and
// sharpening.
#pragma once

#include <functional>

#include "dialogs/dialog_services.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum ResizeId {
  kResizeWidth = 1104,
  kResizeWidthSpin = 1118,
  kResizeHeight = 1105,
  kResizeHeightSpin = 1119,
  kResizeWidthPercent = 1112,
  kResizeWidthPercentSpin = 1121,
  kResizeHeightPercent = 1113,
  kResizeHeightPercentSpin = 1123,
  kResizeExtrapolations = 1116,
  kResizeSmooth = 1117,
  kResizeSharpen = 1122,
  kResizeAspect = 1120,
  kResizeCurrentWidth = 1291,
  kResizeCurrentHeight = 1283,
  kResizeView = 1103,
  kResizeApply = 1099,
  kResizeCancel = 1102,
  kResizeX = 1124,
  kResizeReset = 1111,
  kResizeHelp = 1100,
  kResizeAbout = 1101,
};
inline constexpr PicturePaneButtons kResizePane{1107, 1109, 1110, 1114};

class CResizeDlg : public CVyxWindow {
 public:
  explicit CResizeDlg(QWidget* parent);
  ~CResizeDlg() override;

  // Runs modally on the picture, which Apply resizes in place after `saveUndo` (when given) has readied the
  // change to the new width and height (its whole-picture snapshot); when that answers false for want of
  // memory the picture stays and the memory message is shown. 1 after Apply, 2 after Cancel or "X" or a
  // resize the memory refused.
  int Run(CPicture* picture, std::function<bool(int width, int height)> saveUndo);
  // Opens the dialog modelessly on the picture (the modal run uses it too).
  void Attach(CPicture* picture, std::function<bool(int width, int height)> saveUndo);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void Reset();
  // `typing`: the id of the edit the user changed, which keeps its text (0: none) unless keeping the
  // ratio (`ratioKept`) changed its value.
  void PixelsEdited(bool width, int typing);
  void PercentEdited(bool width, int typing);
  void Show(int width, int height, int widthPercent, int heightPercent, int typing = 0, bool ratioKept = false);
  bool Checked(int id) const;
  void Apply();

  CPicture* picture_ = nullptr;
  std::function<bool(int width, int height)> saveUndo_;
  bool guard_ = true;
};
