// The modeless options window of the distortion brushes: up to three parameter rows of the current brush,
// a live preview of one dab over the preview pattern, and the way to the Pattern Options dialog.
#pragma once

#include <memory>

#include "include/brush_message.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CVyxEdit;
class CVyxSpinButton;

enum DistortionOptionsId {
  kParamLabel0 = 1000,  // four labels, edits and spins, row by row
  kParamEdit0 = 1010,
  kParamSpin0 = 1020,
  kDistortionDefault = 1030,
  kDistortionClose = 1031,
  kDistortionX = 1032,
  kDistortionPattern = 1033,
  kDistortionHelp = 1034,
  kDistortionEnablePreview = 1035,
  kDistortionPreview = 1036,
};

class DistortionOptionsDlg : public CVyxWindow {
 public:
  DistortionOptionsDlg();
  ~DistortionOptionsDlg() override;

  // Takes the message (its brush, size and colours), shows the brush's rows and values, then applies.
  void Refresh(const BrushMessage* message);
  // Reads the shown rows into the library's parameters and, with the preview on, redraws the preview.
  void Apply();
  // Resets the current brush's parameters, then refreshes.
  void Default();

  const CPicture& PreviewPicture() const { return preview_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  CVyxEdit* Edit(int row) const;
  CVyxSpinButton* Spin(int row) const;
  void ShowRow(int row, const char* label, double value);

  BrushMessage message_{};
  CPicture preview_;
  bool busy_ = false;
};

// The library's one options window: created at the first request, then shown again.
void ShowDistortionOptions(const BrushMessage* message);
void RefreshDistortionOptionsIfVisible(const BrushMessage* message);
// The window, or null before the first request.
DistortionOptionsDlg* DistortionOptions();
// Destroys the window (at the library's exit).
void CloseDistortionOptions();
