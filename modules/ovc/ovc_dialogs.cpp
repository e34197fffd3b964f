/*
 * Lets the user edit the settings of the Blur, Tint and Drop Shadow commands in three modal
 * dialogs laid out by the tables below. Each dialog holds a pointer to the caller's record, which
 * must outlive it, fills its controls from the record in OnInitDialog and writes to it only in
 * OnOk, which also stores the settings. Until then changes live in the controls alone. Tint keeps
 * its edits and colour well in step both ways, and Drop Shadow does the same for its angle edit
 * and light buttons.
 */
#include "modules/ovc/ovc_dialogs.h"

#include "modframe/number_edits.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kHelpFile = "ovc.hlp";
constexpr const char* kFont = "MS Sans Serif";
// For captions that the code never looks up.
constexpr int kNoId = -1;
constexpr int kResetGlyph = 1082;

// The cast is unchecked: the id must belong to an edit control of the dialog's table.
CVyxEdit* EditOf(const CVyxWindow* dialog, int id) { return static_cast<CVyxEdit*>(dialog->GetDlgItem(id)); }

// The numbers after the text are left, top, width and height. Each spin button starts where its
// edit ends, as in 54 + 34 = 88, so moving or widening an edit means moving its spin too.
const DialogControl kBlurControls[] = {
    {kNoId, ControlKind::kText, "Horizontal :", 8, 10, 44, 10, kStyleLeft},
    {kBlurHorizontal, ControlKind::kEdit, "", 54, 8, 34, 12},
    {kBlurHorizontalSpin, ControlKind::kSpin, "", 88, 8, 10, 12},
    {kNoId, ControlKind::kText, "Vertical :", 8, 26, 44, 10, kStyleLeft},
    {kBlurVertical, ControlKind::kEdit, "", 54, 24, 34, 12},
    {kBlurVerticalSpin, ControlKind::kSpin, "", 88, 24, 10, 12},
    {kBlurReset, ControlKind::kSysButton, "Reset", 104, 16, 16, 12, kStyleTextToolTip},
    {kBlurApply, ControlKind::kButton, "&Apply", 8, 44, 50, 14, kStyleGroup},
    {kBlurCancel, ControlKind::kButton, "&Cancel", 64, 44, 50, 14},
    {kBlurHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kBlurClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kBlurTemplate{"OVC - Blur", 128, 64, 0, kFont, 8, kBlurControls};

const DialogControl kTintControls[] = {
    {1012, ControlKind::kText, "Red :", 8, 8, 24, 10, kStyleLeft},
    {kTintRed, ControlKind::kEdit, "", 34, 6, 28, 12},
    {kTintRedSpin, ControlKind::kSpin, "", 62, 6, 10, 12},
    {1013, ControlKind::kText, "Green :", 8, 22, 24, 10, kStyleLeft},
    {kTintGreen, ControlKind::kEdit, "", 34, 20, 28, 12},
    {kTintGreenSpin, ControlKind::kSpin, "", 62, 20, 10, 12},
    {1014, ControlKind::kText, "Blue :", 8, 36, 24, 10, kStyleLeft},
    {kTintBlue, ControlKind::kEdit, "", 34, 34, 28, 12},
    {kTintBlueSpin, ControlKind::kSpin, "", 62, 34, 10, 12},
    {kTintWell, ControlKind::kColorWell, "", 80, 6, 40, 40},
    {1037, ControlKind::kLine, "", 8, 50, 136, 2},
    {1016, ControlKind::kText, "Trans. :", 8, 58, 24, 10, kStyleLeft},
    {kTintTransparency, ControlKind::kEdit, "", 34, 56, 28, 12},
    {kTintTransparencySpin, ControlKind::kSpin, "", 62, 56, 10, 12},
    {1017, ControlKind::kText, "%", 74, 58, 8, 10, kStyleLeft},
    {kTintApply, ControlKind::kButton, "&Apply", 8, 72, 50, 14, kStyleGroup},
    {kTintCancel, ControlKind::kButton, "&Cancel", 64, 72, 50, 14},
    {kTintHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kTintClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kTintTemplate{"OVC - Tint", 152, 88, 0, kFont, 8, kTintControls};

// The light buttons in a 3 x 3 grid without its centre, arrows pointing where the light comes from.
struct LightButton {
  int id;
  // Degrees anticlockwise from the right: 90 sits above the centre and 180 to its left. The values
  // must be distinct and within the edit's range of 0 to 359, or a button could never be shown as
  // the only one checked.
  int angle;
  const char* glyph;
};
// The order matters: the control table below takes each glyph by index, so the id in entry 3 must
// be the id of the control that uses glyph 3. The angle is found by id and does not depend on the
// order.
const LightButton kLightButtons[] = {
    {1067, 135, "\xE2\x86\x96"}, {1068, 90, "\xE2\x86\x91"},  {1069, 45, "\xE2\x86\x97"},  {1070, 180, "\xE2\x86\x90"},
    {1071, 0, "\xE2\x86\x92"},   {1072, 225, "\xE2\x86\x99"}, {1073, 270, "\xE2\x86\x93"}, {1074, 315, "\xE2\x86\x98"},
};

// The eight light buttons are check boxes, not radio buttons, so nothing in the table makes them
// exclusive; CheckLightButtons does that.
const DialogControl kDropShadowControls[] = {
    {1012, ControlKind::kText, "Distance :", 8, 8, 36, 10, kStyleLeft},
    {kShadowDistance, ControlKind::kEdit, "", 46, 6, 34, 12},
    {kShadowDistanceSpin, ControlKind::kSpin, "", 80, 6, 10, 12},
    {1014, ControlKind::kText, "Shadow :", 8, 24, 36, 10, kStyleLeft},
    {kShadowSoftness, ControlKind::kEdit, "", 46, 22, 34, 12},
    {kShadowSoftnessSpin, ControlKind::kSpin, "", 80, 22, 10, 12},
    {1019, ControlKind::kText, "Trans. :", 8, 40, 36, 10, kStyleLeft},
    {kShadowTransparency, ControlKind::kEdit, "", 46, 38, 34, 12},
    {kShadowTransparencySpin, ControlKind::kSpin, "", 80, 38, 10, 12},
    {1027, ControlKind::kText, "Color :", 8, 56, 36, 10, kStyleLeft},
    {kShadowWell, ControlKind::kColorWell, "", 46, 54, 44, 12},
    {1044, ControlKind::kGroupBox, "Light Angle", 98, 2, 76, 72},
    {1067, ControlKind::kCheckBox, kLightButtons[0].glyph, 106, 14, 20, 12},
    {1068, ControlKind::kCheckBox, kLightButtons[1].glyph, 128, 14, 20, 12},
    {1069, ControlKind::kCheckBox, kLightButtons[2].glyph, 150, 14, 20, 12},
    {1070, ControlKind::kCheckBox, kLightButtons[3].glyph, 106, 28, 20, 12},
    {1071, ControlKind::kCheckBox, kLightButtons[4].glyph, 150, 28, 20, 12},
    {1072, ControlKind::kCheckBox, kLightButtons[5].glyph, 106, 42, 20, 12},
    {1073, ControlKind::kCheckBox, kLightButtons[6].glyph, 128, 42, 20, 12},
    {1074, ControlKind::kCheckBox, kLightButtons[7].glyph, 150, 42, 20, 12},
    {kShadowAngle, ControlKind::kEdit, "", 112, 58, 30, 12},
    {kShadowAngleSpin, ControlKind::kSpin, "", 142, 58, 10, 12},
    {1013, ControlKind::kText, "\xC2\xB0", 154, 60, 8, 10, kStyleLeft},
    {kShadowReset, ControlKind::kSysButton, "Reset", 8, 78, 16, 14, kStyleTextToolTip},
    {kShadowApply, ControlKind::kButton, "&Apply", 62, 78, 50, 14, kStyleGroup},
    {kShadowCancel, ControlKind::kButton, "&Cancel", 118, 78, 50, 14},
    {kShadowHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kShadowClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kDropShadowTemplate{"OVC - Drop Shadow", 180, 104, 0, kFont, 8, kDropShadowControls};

}  // namespace

// ---- Blur ----

CBlurDlg::CBlurDlg(BlurSettings* settings)
    : CModuleDialog(&kBlurTemplate, {kBlurApply, kBlurCancel, kBlurClose, kBlurHelp}, kHelpFile, 1,
                    "plug-ins/ovc/blur.htm"),
      settings_(settings) {}

void CBlurDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  static_cast<CVyxSysButton*>(GetDlgItem(kBlurReset))->SetThemeKey(kResetGlyph);
  BindNumberEdit(this, kBlurHorizontal, kBlurHorizontalSpin, 0, 32000, settings_->horizontal);
  BindNumberEdit(this, kBlurVertical, kBlurVerticalSpin, 0, 32000, settings_->vertical);
}

// Reset only fills the edits, so Cancel still drops it. It returns before the base class, which
// gets every other command.
void CBlurDlg::OnCommand(int id) {
  if (id == kBlurReset) {
    EditOf(this, kBlurHorizontal)->SetInt(5);
    EditOf(this, kBlurVertical)->SetInt(5);
    return;
  }
  CModuleDialog::OnCommand(id);
}

// Copies the edits to the caller's record first, then stores that record.
void CBlurDlg::OnOk() {
  settings_->horizontal = EditValue(this, kBlurHorizontal);
  settings_->vertical = EditValue(this, kBlurVertical);
  WriteBlurSettings(*settings_);
}

// ---- Tint ----

CTintDlg::CTintDlg(TintSettings* settings)
    : CModuleDialog(&kTintTemplate, {kTintApply, kTintCancel, kTintClose, kTintHelp}, kHelpFile, 0,
                    "plug-ins/ovc/tint.htm"),
      settings_(settings) {}

void CTintDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  // The colour bytes are stored as blue, green, red, so red is index 2.
  const uint8_t* c = settings_->color;
  BindNumberEdit(this, kTintRed, kTintRedSpin, 0, 255, c[2]);
  BindNumberEdit(this, kTintGreen, kTintGreenSpin, 0, 255, c[1]);
  BindNumberEdit(this, kTintBlue, kTintBlueSpin, 0, 255, c[0]);
  BindNumberEdit(this, kTintTransparency, kTintTransparencySpin, 0, 100, settings_->transparency);
  // A typed channel gives its low byte, so the channels take any five-digit number as typed.
  for (int id : {kTintRed, kTintGreen, kTintBlue}) EditOf(this, id)->SetRange(0, 99999);
  // Connected after the edits have their first values, so that filling them does not repaint the
  // well from a half-filled set.
  for (int id : {kTintRed, kTintGreen, kTintBlue})
    connect(EditOf(this, id), &QLineEdit::textChanged, this, [this] { WellFromEdits(); });
  static_cast<CVyxColor*>(GetDlgItem(kTintWell))->SetRGB(c[2], c[1], c[0]);
  // From here on typed changes reach the well, which has just been given the stored colour
  // directly.
  filling_ = 0;
}

// Carries typed channels to the well. The mask matches OnOk, so the well shows the colour that
// Apply would store.
void CTintDlg::WellFromEdits() {
  if (filling_) return;
  static_cast<CVyxColor*>(GetDlgItem(kTintWell))
      ->SetRGB(EditValue(this, kTintRed) & 0xFF, EditValue(this, kTintGreen) & 0xFF, EditValue(this, kTintBlue) & 0xFF);
}

// The other direction: a colour picked in the well goes to the three edits.
void CTintDlg::OnValueChanged(QWidget* control) {
  if (control != GetDlgItem(kTintWell)) return;
  int red = 0, green = 0, blue = 0;
  static_cast<CVyxColor*>(control)->GetRGB(&red, &green, &blue);
  // Each SetInt can fire textChanged. Without this guard the first one would send the new red with
  // the old green and blue back to the well, replacing the picked colour for a moment.
  ++filling_;
  EditOf(this, kTintRed)->SetInt(red);
  EditOf(this, kTintGreen)->SetInt(green);
  EditOf(this, kTintBlue)->SetInt(blue);
  --filling_;
}

void CTintDlg::OnOk() {
  // Each colour edit keeps its low byte: 300 gives 44.
  settings_->color[2] = static_cast<uint8_t>(EditValue(this, kTintRed) & 0xFF);
  settings_->color[1] = static_cast<uint8_t>(EditValue(this, kTintGreen) & 0xFF);
  settings_->color[0] = static_cast<uint8_t>(EditValue(this, kTintBlue) & 0xFF);
  // The transparency is a percentage and is taken whole, without the byte mask.
  settings_->transparency = EditValue(this, kTintTransparency);
  WriteTintSettings(*settings_);
}

// ---- Drop Shadow ----

int LightButtonAngle(int id) {
  // Finds the angle by control id and gives -1 for any other control. 0 is a real angle, so
  // callers must test for >= 0 and not for nonzero.
  for (const LightButton& button : kLightButtons)
    if (button.id == id) return button.angle;
  return -1;
}

CDropShadowDlg::CDropShadowDlg(DropShadowSettings* settings)
    : CModuleDialog(&kDropShadowTemplate, {kShadowApply, kShadowCancel, kShadowClose, kShadowHelp}, kHelpFile, 3,
                    "plug-ins/ovc/dropshadow.htm"),
      settings_(settings) {}

void CDropShadowDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  static_cast<CVyxSysButton*>(GetDlgItem(kShadowReset))->SetThemeKey(kResetGlyph);
  // The zeros are placeholders; ShowValues puts in the real values once all the controls are
  // bound.
  BindNumberEdit(this, kShadowDistance, kShadowDistanceSpin, 0, 32000, 0);
  BindNumberEdit(this, kShadowSoftness, kShadowSoftnessSpin, 0, 32000, 0);
  BindNumberEdit(this, kShadowTransparency, kShadowTransparencySpin, 0, 100, 0);
  BindNumberEdit(this, kShadowAngle, kShadowAngleSpin, 0, 359, 0);
  connect(EditOf(this, kShadowAngle), &QLineEdit::textChanged, this, [this] { CheckLightButtons(); });
  // The dialog shows the shadow's transparency, the opposite of the stored opacity.
  DropShadowSettings shown = *settings_;
  // A stored 70 is shown as 30, and OnOk turns it back with 100 - 30 = 70. The flip is made on a
  // copy, so cancelling leaves the caller's record as it was.
  shown.transparency = 100 - settings_->transparency;
  ShowValues(shown);
}

// Expects the transparency as the dialog shows it, not as it is stored. Both callers hand over a
// record already in that form.
void CDropShadowDlg::ShowValues(const DropShadowSettings& s) {
  EditOf(this, kShadowAngle)->SetInt(s.angle);
  EditOf(this, kShadowDistance)->SetInt(s.distance);
  EditOf(this, kShadowSoftness)->SetInt(s.shadow);
  EditOf(this, kShadowTransparency)->SetInt(s.transparency);
  static_cast<CVyxColor*>(GetDlgItem(kShadowWell))->SetRGB(s.color[2], s.color[1], s.color[0]);
  // Called directly because QLineEdit sends no textChanged when the new text equals the old.
  CheckLightButtons();
}

// Makes the check boxes act as one choice led by the angle edit: 45 checks one button and clears
// the rest, while an angle between them, such as 100, clears all eight.
void CDropShadowDlg::CheckLightButtons() {
  const int angle = EditValue(this, kShadowAngle);
  for (const LightButton& button : kLightButtons) Check(button.id, button.angle == angle ? 1 : 0);
}

void CDropShadowDlg::OnCommand(int id) {
  const int angle = LightButtonAngle(id);
  if (angle >= 0) {
    EditOf(this, kShadowAngle)->SetInt(angle);
    // Clicking the light that is already chosen leaves the angle text unchanged, so no signal
    // comes. This call sets the check marks again after the click.
    CheckLightButtons();
    return;
  }
  if (id == kShadowReset) {
    // The fields not set here keep the defaults of DropShadowSettings.
    DropShadowSettings reset;
    reset.angle = 315;
    // This is the shown value: applying it stores 100, a fully opaque shadow.
    reset.transparency = 0;
    ShowValues(reset);
    return;
  }
  CModuleDialog::OnCommand(id);
}

void CDropShadowDlg::OnOk() {
  settings_->angle = EditValue(this, kShadowAngle);
  settings_->distance = EditValue(this, kShadowDistance);
  settings_->shadow = EditValue(this, kShadowSoftness);
  // Undoes the flip made in OnInitDialog. Both places must change together, or each Apply would
  // alter the stored value.
  settings_->transparency = 100 - EditValue(this, kShadowTransparency);
  // Writes the well's colour straight into the record's colour bytes, so it must come before the
  // settings are stored.
  static_cast<CVyxColor*>(GetDlgItem(kShadowWell))->GetColorBytes(settings_->color);
  WriteDropShadowSettings(*settings_);
}
