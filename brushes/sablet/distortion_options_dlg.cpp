/*
 * Runs the single options window in which the user edits the current distortion brush and sees a
 * sample dab. Refresh takes a brush message, shows the rows that brush uses and fills them from
 * the shared parameters, then calls Apply. Apply goes the other way: it reads the rows back into
 * the parameters and, if the preview is enabled, sends a preview message through the brush
 * procedure. The busy flag keeps the two from disturbing each other while controls are being
 * filled or the preview drawn. Closing only hides the window; CloseDistortionOptions destroys it.
 */
#include "brushes/sablet/distortion_options_dlg.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brushes/sablet/distortion_brushes.h"
#include "brushes/sablet/pattern_options_dlg.h"
#include "brushes/sablet/sablet_procedures.h"
#include "brushes/sablet/tonal_brushes.h"
#include "vyx/check_box.h"
#include "vyx/picture_preview.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kRows = 4;
constexpr int kSpinLimit = 32000;

// A number brought into the spins' range; one that is not finite counts as 0.
double InSpinRange(double value) {
  // std::clamp would hand a NaN straight back, and ShowRow's conversion to int has no defined
  // result for one, hence the separate test.
  return std::isfinite(value) ? std::clamp(value, -double(kSpinLimit), double(kSpinLimit)) : 0.0;
}

// Each row's label, edit and spin ids are a base id plus the row number, and the lookups rely on
// this. The fourth row starts hidden.
const DialogControl kControls[] = {
    {kParamLabel0, ControlKind::kText, "Param 0", 22, 10, 60, 10, kStyleLeft},
    {kParamEdit0, ControlKind::kEdit, "0", 84, 8, 40, 12},
    {kParamSpin0, ControlKind::kSpin, "", 124, 8, 10, 12},
    {kParamLabel0 + 1, ControlKind::kText, "Param 1", 22, 26, 60, 10, kStyleLeft},
    {kParamEdit0 + 1, ControlKind::kEdit, "0", 84, 24, 40, 12},
    {kParamSpin0 + 1, ControlKind::kSpin, "", 124, 24, 10, 12},
    {kParamLabel0 + 2, ControlKind::kText, "Param 2", 22, 42, 60, 10, kStyleLeft},
    {kParamEdit0 + 2, ControlKind::kEdit, "0", 84, 40, 40, 12},
    {kParamSpin0 + 2, ControlKind::kSpin, "", 124, 40, 10, 12},
    {kParamLabel0 + 3, ControlKind::kText, "Param 3", 22, 58, 60, 10, kStyleLeft | kStyleHidden},
    {kParamEdit0 + 3, ControlKind::kEdit, "0", 84, 56, 40, 12, kStyleHidden},
    {kParamSpin0 + 3, ControlKind::kSpin, "", 124, 56, 10, 12, kStyleHidden},
    {kDistortionPreview, ControlKind::kPicturePreview, "", 144, 8, 80, 80, 0, FrameKind::kSunken},
    {kDistortionEnablePreview, ControlKind::kCheckBox, "Enable Preview", 144, 92, 80, 10},
    {kDistortionPattern, ControlKind::kButton, "Options", 22, 76, 50, 14},
    {kDistortionDefault, ControlKind::kButton, "&Default", 22, 92, 50, 14},
    {kDistortionClose, ControlKind::kButton, "&Close", 76, 92, 50, 14},
    {kDistortionHelp, ControlKind::kButton, "Help", 76, 76, 50, 14, kStyleHidden},
    {kDistortionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Brush", 232, 108, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

std::unique_ptr<DistortionOptionsDlg>& Window() {
  static std::unique_ptr<DistortionOptionsDlg> window;
  return window;
}

}  // namespace

DistortionOptionsDlg::DistortionOptionsDlg() : CVyxWindow(&kTemplate, nullptr) {}

DistortionOptionsDlg::~DistortionOptionsDlg() = default;

void DistortionOptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  for (int row = 0; row < kRows; ++row) {
    // The factors are decimals, shown with their decimals.
    Edit(row)->SetDecimal(true);
    Spin(row)->SetBuddy(Edit(row));
    Spin(row)->SetRange(-kSpinLimit, kSpinLimit);
    // Qt sends textEdited for the user's typing but not for setText, so each keystroke applies at
    // once.
    QObject::connect(Edit(row), &QLineEdit::textEdited, this, [this] { Apply(); });
  }
  // The control is given the address of the member, so redrawing preview_ and updating the control
  // is enough to show a new dab.
  if (auto* preview = dynamic_cast<CPicturePreview*>(GetDlgItem(kDistortionPreview))) preview->picture = &preview_;
}

CVyxEdit* DistortionOptionsDlg::Edit(int row) const {
  return dynamic_cast<CVyxEdit*>(GetDlgItem(kParamEdit0 + row));
}

CVyxSpinButton* DistortionOptionsDlg::Spin(int row) const {
  return dynamic_cast<CVyxSpinButton*>(GetDlgItem(kParamSpin0 + row));
}

// The spin gets the value cut to a whole number, so a factor of 0.5 puts it at 0. The edit is
// filled after it with the uncut value.
void DistortionOptionsDlg::ShowRow(int row, const char* label, double value) {
  dynamic_cast<CVyxText*>(GetDlgItem(kParamLabel0 + row))->setText(label);
  Spin(row)->SetPos(static_cast<int>(InSpinRange(value)));
  Edit(row)->SetFloat(value, -1);
  for (int id : {kParamLabel0, kParamEdit0, kParamSpin0}) ShowControl(GetDlgItem(id + row), true);
}

void DistortionOptionsDlg::Refresh(const BrushMessage* message) {
  // Filling the rows can report changes back to the window. While busy is set, Apply ignores them;
  // otherwise it could read half-filled rows into the parameters.
  busy_ = true;
  // The preview is a square as wide as the brush, at least one pixel, and is created anew only
  // when that size changes.
  const int size = std::clamp(message->width, 1, kSpinLimit);
  if (preview_.GetWidth() != size || preview_.GetHeight() != size) preview_.Create(size, size);
  // Default passes the window's own message, which needs no copy. The copy has to come before the
  // switch, which picks the rows by message_.brushId.
  if (message != &message_) message_ = *message;
  for (int row = 0; row < kRows; ++row)
    for (int id : {kParamLabel0, kParamEdit0, kParamSpin0}) ShowControl(GetDlgItem(id + row), false);
  const DistortionParameters& parameters = Distortion();
  switch (message_.brushId) {
    case kTwirl:
      ShowRow(1, "Angle (degree)", parameters.twirlAngle);
      SetTitle("Brush : Twirl");
      break;
    case kBulge:
      ShowRow(0, "Round Factor", parameters.bulgeRoundFactor);
      SetTitle("Brush : Bulge");
      break;
    case kRipple:
      ShowRow(0, "Amplitude", parameters.rippleAmplitude);
      ShowRow(1, "Frequency", parameters.rippleFrequency);
      ShowRow(2, "Offset", parameters.rippleOffset);
      SetTitle("Brush : Ripple");
      break;
    case kPinch:
      // Shown in tenths: a factor of 0.5 appears as 5, and Apply multiplies by 0.1 on the way
      // back. The two scales must change together.
      ShowRow(0, "Round Factor", parameters.pinchRoundFactor * 10.0);
      SetTitle("Brush : Pinch");
      break;
    default:
      break;
  }
  // Must be cleared before the call below, or Apply would return without doing anything.
  busy_ = false;
  Apply();
}

void DistortionOptionsDlg::Apply() {
  if (busy_) return;
  DistortionParameters& parameters = Distortion();
  // Typed values are kept within the spins' range.
  auto value = [this](int row) { return InSpinRange(Edit(row)->GetFloat()); };
  auto whole = [this](int row) { return std::clamp(Edit(row)->GetInt(), -kSpinLimit, kSpinLimit); };
  // Row numbers must match those used in Refresh: Twirl has its angle in row 1, not row 0.
  switch (message_.brushId) {
    case kTwirl: parameters.twirlAngle = whole(1); break;
    case kBulge: parameters.bulgeRoundFactor = static_cast<float>(value(0)); break;
    case kRipple:
      parameters.rippleAmplitude = whole(0);
      parameters.rippleFrequency = whole(1);
      parameters.rippleOffset = whole(2);
      break;
    case kPinch: parameters.pinchRoundFactor = static_cast<float>(value(0) * 0.1); break;
    default: return;
  }
  auto* enable = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kDistortionEnablePreview));
  // The parameters are already stored by now, so switching the preview off stops only the drawing.
  if (enable == nullptr || enable->GetCheck() == 0 || !preview_.HasPixels()) return;
  busy_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int y = 0; y < preview_.GetHeight(); ++y)
    for (int x = 0; x < preview_.GetWidth(); ++x) std::memcpy(preview_.GetRow(y) + 3 * x, message_.backColor, 3);
  // The preview works on a copy, so its code, target and position do not stay behind in message_,
  // which Default and the pattern dialog use again.
  BrushMessage message = message_;
  message.code = kBrushPreview;
  message.target = &preview_;
  message.x = message.x0 = preview_.GetWidth() / 2;
  message.y = message.y0 = preview_.GetHeight() / 2;
  std::memcpy(message.displayForeColor, message_.foreColor, 3);
  std::memcpy(message.displayBackColor, message_.backColor, 3);
  std::memcpy(message.paintColor, message_.foreColor, 3);
  // The dab goes through the same procedure as the host's messages, so it uses the parameters just
  // stored above.
  DistortionBrushProc(&message);
  GetDlgItem(kDistortionPreview)->update();
  QApplication::restoreOverrideCursor();
  busy_ = false;
}

void DistortionOptionsDlg::Default() {
  Distortion().ResetBrush(message_.brushId);
  // Refreshing puts the defaults into the controls. Without it the old numbers would stay there,
  // and the next Apply would store them again.
  Refresh(&message_);
}

void DistortionOptionsDlg::OnCommand(int id) {
  switch (id) {
    case kDistortionDefault:
      Default();
      break;
    case kDistortionClose:
    case kDistortionX:
      hide();
      break;
    case kDistortionPattern: {
      PatternOptionsDlg pattern(&message_, this);
      // The modal dialog may change the pattern beneath the dab, so Apply then redraws the
      // preview.
      pattern.DoModal();
      Apply();
      break;
    }
    case kDistortionEnablePreview:
      Apply();
      break;
    default:
      break;
  }
}

// Only the spins are handled here; typing in the edits reaches Apply through the connection made
// in OnInitDialog.
void DistortionOptionsDlg::OnValueChanged(QWidget* control) {
  for (int row = 0; row < kRows; ++row)
    if (control == Spin(row)) Apply();
}

// The message must not be null, since Refresh reads it at once. A window that was merely hidden is
// shown again and refilled for the message's brush.
void ShowDistortionOptions(const BrushMessage* message) {
  std::unique_ptr<DistortionOptionsDlg>& window = Window();
  if (!window) window = std::make_unique<DistortionOptionsDlg>();
  window->show();
  window->raise();
  window->Refresh(message);
}

// Neither creates the window nor brings back a hidden one; that one is refilled when it is next
// shown.
void RefreshDistortionOptionsIfVisible(const BrushMessage* message) {
  if (Window() && Window()->isVisible()) Window()->Refresh(message);
}

DistortionOptionsDlg* DistortionOptions() { return Window().get(); }

void CloseDistortionOptions() { Window().reset(); }
