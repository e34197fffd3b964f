// The Colors Enhancement dialog: eight percentages (contrast, brightness, red, green, blue, hue,
// saturation, luminance) on chosen channels, previewed progressively on a work copy; Apply adjusts the
// picture itself within the selection.
#pragma once

#include <functional>
#include <memory>

#include "dialogs/dialog_services.h"
#include "engine/color_enhancement.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "vyx/vyx_window.h"

class CColorsEnhancementPreviewThread;

enum ColorsEnhancementId {
  kEnhanceContrast = 1310,
  kEnhanceBrightness = 1132,
  kEnhanceRed = 1008,
  kEnhanceGreen = 1009,
  kEnhanceBlue = 1010,
  kEnhanceHue = 1136,
  kEnhanceSaturation = 1137,
  kEnhanceLuminance = 1138,
  kEnhanceApplyRed = 1300,
  kEnhanceApplyGreen = 1301,
  kEnhanceApplyBlue = 1302,
  kEnhancePreview = 1165,
  kEnhanceReset = 1069,
  kEnhanceApply = 1308,
  kEnhanceCancel = 1141,
  kEnhanceX = 1105,
  kEnhanceHelp = 1093,
  kEnhanceAbout = 1094,
};
// Save, Copy, View and Export of the preview's work copy.
inline constexpr PicturePaneButtons kEnhancePane{1101, 1102, 1103, 1104};

// What the dialog is handed besides the picture: the document's channel switches, its selection and
// the undo snapshot of a rectangle (left, top, right, bottom exclusive) taken before Apply changes it.
struct ColorsEnhancementInput {
  bool red = true;
  bool green = true;
  bool blue = true;
  const CSelection* selection = nullptr;
  std::function<void(int left, int top, int right, int bottom)> saveUndo;
};

class CColorsEnhancementDlg : public CVyxWindow {
 public:
  explicit CColorsEnhancementDlg(QWidget* parent);
  ~CColorsEnhancementDlg() override;

  // Runs modally on the picture: 1 after Apply adjusted it, 2 after Cancel, "X" or when the work copy
  // cannot be allocated (an error was shown then).
  int Run(CPicture* picture, ColorsEnhancementInput input);
  // Opens the dialog modelessly (the modal run uses it too); false when out of memory.
  bool Attach(CPicture* picture, ColorsEnhancementInput input);

  // The eleven values the controls hold.
  ColorsEnhancementParams Params() const;
  // Restarts the preview with the controls' values unless they equal the last ones sent.
  void UpdatePreview();
  // Stops the preview worker and waits for it; safe to call more than once.
  void StopPreview();
  const CPicture& WorkPicture() const { return work_; }
  // How many times the preview was restarted.
  int Restarts() const { return restarts_; }

  void done(int result) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  bool Prepare(CPicture* picture, ColorsEnhancementInput input);
  void Reset();
  void ShowRow(int box);
  void Apply();

  CPicture* picture_ = nullptr;
  ColorsEnhancementInput input_;
  CPicture work_;
  std::unique_ptr<CColorsEnhancementPreviewThread> worker_;
  bool loading_ = true;
  int restarts_ = 0;
};

// The values last sent to a preview, shared by every opening of the dialog.
ColorsEnhancementParams& LastEnhancementPreview();
