/*
 * Asks how a wallpaper is to be placed and how large it should be. Run gives the dialog a local
 * copy of the request, OnInitDialog fills the controls from it, and OK writes the fields back
 * before ending with 1. Run copies the result to the caller just for that code, so leaving any
 * other way changes nothing. The placement buttons also switch the size fields on and off.
 */
#include "modules/aubade/aubade_options_dlg.h"

#include <QIntValidator>

#include "modframe/module_help.h"
#include "modules/aubade/aubade_commands.h"
#include "modules/aubade/files/logo_request.h"
#include "vyx/check_box.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kHelpGlyph = 1027;
constexpr int kAboutGlyph = 1002;
// Shared by the edit validators and the spin buttons, so typing and stepping have the same upper
// limit.
constexpr int kMaxSize = 32000;

const DialogControl kControls[] = {
    {kAubadeAspectGroup, ControlKind::kGroupBox, "Aspect", 26, 4, 92, 54},
    {kAubadeCenter, ControlKind::kRadio, "Center", 32, 14, 80, 10, kStyleGroup},
    {kAubadeStretch, ControlKind::kRadio, "Stretch", 32, 28, 80, 10},
    {kAubadeMosaic, ControlKind::kRadio, "Mosaic", 32, 42, 80, 10},
    {kAubadeSizeGroup, ControlKind::kGroupBox, "Dimensions", 26, 62, 92, 46, kStyleGroup},
    {kAubadeWidthLabel, ControlKind::kText, "Width", 32, 74, 30, 10, kStyleLeft},
    {kAubadeWidthEdit, ControlKind::kEdit, "", 64, 72, 36, 12},
    {kAubadeWidthSpin, ControlKind::kSpin, "", 100, 72, 10, 12},
    {kAubadeHeightLabel, ControlKind::kText, "Height", 32, 90, 30, 10, kStyleLeft},
    {kAubadeHeightEdit, ControlKind::kEdit, "", 64, 88, 36, 12},
    {kAubadeHeightSpin, ControlKind::kSpin, "", 100, 88, 10, 12},
    {kAubadeOk, ControlKind::kButton, "&OK", 124, 8, 42, 14, kStyleGroup},
    {kAubadeCancel, ControlKind::kButton, "&Cancel", 124, 26, 42, 14},
    {kAubadeHelp, ControlKind::kSysButton, "Help", 124, 44, 42, 14},
    {kAubadeAbout, ControlKind::kSysButton, "About", 124, 62, 42, 14},
    {kAubadeClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kTemplate{"Aubade Options", 172, 114, 0, "MS Sans Serif", 8, kControls};

}  // namespace

CAubadeOptionsDlg::CAubadeOptionsDlg() : CVyxWindow(&kTemplate, nullptr) {}

// Needs request_ to be set, which Run does before DoModal.
void CAubadeOptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle(windowTitle());
  // The checked casts make the two glyphs optional, while the unchecked casts below require those
  // controls to exist with exactly these types.
  if (auto* help = dynamic_cast<CVyxSysButton*>(GetDlgItem(kAubadeHelp))) help->SetThemeKey(kHelpGlyph);
  if (auto* about = dynamic_cast<CVyxSysButton*>(GetDlgItem(kAubadeAbout))) about->SetThemeKey(kAboutGlyph);
  // Center is ticked on opening whatever style the request carries; the size fields, which go with
  // it, are not disabled here.
  static_cast<CVyxRadio*>(GetDlgItem(kAubadeCenter))->SetCheck(1, 1);
  // The three arrays run in parallel, width first and height second, so one loop sets up both
  // rows.
  const int values[] = {request_->width, request_->height};
  const int edits[] = {kAubadeWidthEdit, kAubadeHeightEdit};
  const int spins[] = {kAubadeWidthSpin, kAubadeHeightSpin};
  for (int i = 0; i < 2; ++i) {
    auto* edit = static_cast<CVyxEdit*>(GetDlgItem(edits[i]));
    auto* spin = static_cast<CVyxSpinButton*>(GetDlgItem(spins[i]));
    // The edit is the validator's parent, so Qt deletes the validator together with it.
    edit->setValidator(new QIntValidator(0, kMaxSize, edit));
    spin->SetBuddy(edit);
    spin->SetRange(0, kMaxSize);
    edit->SetInt(values[i]);
  }
}

void CAubadeOptionsDlg::EnableSize(bool enable) {
  for (int id : {kAubadeWidthLabel, kAubadeWidthEdit, kAubadeWidthSpin, kAubadeHeightLabel, kAubadeHeightEdit,
                 kAubadeHeightSpin})
    GetDlgItem(id)->setEnabled(enable);
}

bool CAubadeOptionsDlg::IsChecked(int id) const { return static_cast<CVyxRadio*>(GetDlgItem(id))->GetCheck() != 0; }

void CAubadeOptionsDlg::OnCommand(int id) {
  switch (id) {
    case kAubadeCenter:
    case kAubadeMosaic: EnableSize(true); break;
    // Stretching disables the size fields without clearing them, so their numbers return with
    // Center or Mosaic, and OK still reads them.
    case kAubadeStretch: EnableSize(false); break;
    case kAubadeOk:
      // These writes go to Run's local copy and reach the caller only after EndDialog(1).
      request_->width = static_cast<CVyxEdit*>(GetDlgItem(kAubadeWidthEdit))->GetInt();
      request_->height = static_cast<CVyxEdit*>(GetDlgItem(kAubadeHeightEdit))->GetInt();
      // The style is 0 for Center, 1 for Mosaic and 2 for Stretch; Center is what remains when
      // neither of the others is ticked.
      request_->style = IsChecked(kAubadeStretch) ? 2 : IsChecked(kAubadeMosaic) ? 1 : 0;
      EndDialog(1);
      break;
    case kAubadeCancel:
    case kAubadeClose: EndDialog(2); break;
    case kAubadeHelp: ShowModuleHelp(kAubadeHelpFile, 9, "plug-ins/aubade/savers.htm"); break;
    default: break;
  }
}

// The request must not be null, as it is copied at once. Any modal result other than 1 is answered
// as 2.
int CAubadeOptionsDlg::Run(LogoRequest* request) {
  LogoRequest edited = *request;
  request_ = &edited;
  const int result = DoModal() == 1 ? 1 : 2;
  if (result == 1) *request = edited;
  // Cleared because the copy it points to ends with this call.
  request_ = nullptr;
  return result;
}
