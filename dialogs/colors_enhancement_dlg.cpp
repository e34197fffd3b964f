/*
 * Sets eight percentages and three channel switches, previews their effect on a copy of the
 * picture and works them into the picture itself on Apply. Prepare makes the copy before the
 * window opens. A worker thread started in OnInitDialog reads the picture and writes the copy the
 * view shows, and UpdatePreview restarts it when an edit or a switch changes the parameters.
 * StopPreview has to come before the copy is cleared or the picture is changed. The parameters
 * previewed last are shared by all dialogs of this class.
 */
#include "dialogs/colors_enhancement_dlg.h"

#include <algorithm>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "engine/color_enhancement_preview.h"
#include "picture/options.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/picture_view.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// Each value row: label, edit, spin, percent sign.
constexpr int kLowestValue = -100;
constexpr int kHighestValue = 100;

// Holds the control ids of one row, so that the template, the set-up, Reset and Params can all run
// over one table.
struct ValueRow {
  int label;
  int edit;
  int spin;
  int percent;
};
// In the order of the parameter record: brightness, contrast, red, green, blue, hue, saturation, luminance.
constexpr ValueRow kRows[] = {{1172, kEnhanceBrightness, 1293, 1181}, {1171, kEnhanceContrast, 1292, 1179},
                              {1311, kEnhanceRed, 1024, 1185},        {1312, kEnhanceGreen, 1025, 1186},
                              {1313, kEnhanceBlue, 1026, 1187},       {1176, kEnhanceHue, 1297, 1182},
                              {1177, kEnhanceSaturation, 1298, 1183}, {1178, kEnhanceLuminance, 1299, 1184}};
// Box i switches row 2 + i of kRows, so red, green and blue must keep the same order in both
// tables.
constexpr int kApplyBoxes[] = {kEnhanceApplyRed, kEnhanceApplyGreen, kEnhanceApplyBlue};
constexpr DialogHelp kHelp{"book5.hlp", 37, "book5/ajust.htm"};

// Makes the four controls of one value, with their ids taken from kRows. The spin starts at 106,
// where the edit ends (76 + 30), and the texts sit 2 units lower than the edit.
#define OVX_ROW(row, text, y)                                                   \
  {kRows[row].label, ControlKind::kText, text, 26, y + 2, 48, 10, kStyleLeft},  \
      {kRows[row].edit, ControlKind::kEdit, "0", 76, y, 30, 12},                \
      {kRows[row].spin, ControlKind::kSpin, "", 106, y, 9, 12},                 \
      {kRows[row].percent, ControlKind::kText, "%", 118, y + 2, 8, 10, kStyleLeft}

const DialogControl kControls[] = {
    {1307, ControlKind::kGroupBox, "Gamma", 20, 10, 112, 44, 0, FrameKind::kGroupTitle},
    OVX_ROW(1, "Contrast", 22),
    OVX_ROW(0, "Brightness", 36),
    {1306, ControlKind::kGroupBox, "RGB", 20, 58, 112, 58, 0, FrameKind::kGroupTitle},
    OVX_ROW(2, "Red", 70),
    OVX_ROW(3, "Green", 84),
    OVX_ROW(4, "Blue", 98),
    {1304, ControlKind::kGroupBox, "HSL", 20, 120, 112, 58, 0, FrameKind::kGroupTitle},
    OVX_ROW(5, "Hue", 132),
    OVX_ROW(6, "Saturatuion", 146),
    OVX_ROW(7, "Luminance", 160),
    {1305, ControlKind::kGroupBox, "Apply to", 138, 138, 140, 26, 0, FrameKind::kGroupTitle},
    {kEnhanceApplyRed, ControlKind::kCheckBox, "Red", 144, 150, 40, 10},
    {kEnhanceApplyGreen, ControlKind::kCheckBox, "Green", 186, 150, 44, 10},
    {kEnhanceApplyBlue, ControlKind::kCheckBox, "Blue", 232, 150, 40, 10},
    {kEnhancePreview, ControlKind::kPictureView, "Preview", 138, 10, 140, 124, 0, FrameKind::kSunken},
    {kEnhancePane.save, ControlKind::kSysButton, "Save Picture", 138, 167, 12, 12},
    {kEnhancePane.copy, ControlKind::kSysButton, "Copy Picture", 152, 167, 12, 12},
    {kEnhancePane.view, ControlKind::kSysButton, "View", 166, 167, 12, 12},
    {kEnhancePane.exportAsNew, ControlKind::kSysButton, "Export as new picture", 180, 167, 12, 12},
    {kEnhanceReset, ControlKind::kButton, "Reset", 20, 184, 40, 12},
    {kEnhanceHelp, ControlKind::kSysButton, "Help", 64, 184, 12, 12},
    {kEnhanceAbout, ControlKind::kSysButton, "About", 78, 184, 12, 12},
    {kEnhanceApply, ControlKind::kButton, "&Apply", 174, 184, 50, 12},
    {kEnhanceCancel, ControlKind::kButton, "&Cancel", 228, 184, 50, 12},
    {kEnhanceX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
#undef OVX_ROW
const DialogTemplate kTemplate{"Colors Enhancement", 286, 202, 0, "Ms Sans Serif", 8, kControls};

}  // namespace

// One record for the whole program, made on first use. It starts with the three switches at 0
// while Reset turns them on, so the first dialog's opening values count as a change and start a
// preview.
ColorsEnhancementParams& LastEnhancementPreview() {
  static ColorsEnhancementParams last{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return last;
}

CColorsEnhancementDlg::CColorsEnhancementDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

// Covers a window destroyed without passing through done: the worker holds a pointer to work_,
// which goes away with the dialog.
CColorsEnhancementDlg::~CColorsEnhancementDlg() { StopPreview(); }

// Both ways of opening go through here, and neither shows the window when it answers false. A
// missing or empty picture is turned down silently, a refused copy with the memory message.
bool CColorsEnhancementDlg::Prepare(CPicture* picture, ColorsEnhancementInput input) {
  picture_ = picture;
  input_ = std::move(input);
  if (picture == nullptr || !picture->HasPixels()) return false;
  PictureRefusalWatch refusals;
  if (!work_.Copy(picture)) {
    ShowOutOfMemory(refusals.Refused());
    return false;
  }
  return true;
}

bool CColorsEnhancementDlg::Attach(CPicture* picture, ColorsEnhancementInput input) {
  if (!Prepare(picture, std::move(input))) return false;
  show();
  return true;
}

int CColorsEnhancementDlg::Run(CPicture* picture, ColorsEnhancementInput input) {
  // A dialog that could not be prepared answers like a cancelled one.
  if (!Prepare(picture, std::move(input))) return 2;
  const int result = DoModal();
  // The worker has to be gone before the copy it writes is cleared. After done has run this call
  // finds no worker and returns at once.
  StopPreview();
  work_.Clear();
  return result;
}

// May be called repeatedly, as closing, Apply, Run and the destructor each do so without knowing
// whether another was first.
void CColorsEnhancementDlg::StopPreview() {
  if (!worker_) return;
  worker_->Stop();
  worker_.reset();
}

void CColorsEnhancementDlg::done(int result) {
  // The worker writes the work copy the view shows: it ends before the window does.
  StopPreview();
  CVyxWindow::done(result);
}

void CColorsEnhancementDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kEnhancePreview));
  // The view gets the address of the work copy, so what the worker writes there is what it shows.
  view->SetPicture(&work_, 1, 1);
  for (const ValueRow& row : kRows) {
    auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(row.edit));
    auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(row.spin));
    spin->SetBuddy(edit);
    spin->SetRange(kLowestValue, kHighestValue);
    QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  }
  // A channel the caller passes as false has its box disabled, so the user cannot switch it.
  const bool switches[] = {input_.red, input_.green, input_.blue};
  for (int i = 0; i < 3; ++i) {
    auto* box = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kApplyBoxes[i]));
    if (switches[i])
      box->SetCheck(1);
    else
      box->EnableWindow(false);
  }
  const int help[] = {kEnhanceHelp};
  SetPictureButtonKeys(*this, kEnhancePane, help, kEnhanceAbout);
  // Has to exist before Reset, whose closing UpdatePreview restarts it with the opening values.
  worker_ = std::make_unique<CColorsEnhancementPreviewThread>(&work_, view, picture_);
  worker_->Start(GetWorkerThreadPriority());
  Reset();
  SetTitle("Orvex Ky - Colors Enhancement");
}

void CColorsEnhancementDlg::Reset() {
  // Keeps the edits' change signals from restarting the worker for each value; the single
  // UpdatePreview at the end does it once.
  loading_ = true;
  for (const ValueRow& row : kRows) dynamic_cast<CVyxEdit*>(GetDlgItem(row.edit))->SetText("0");
  for (int i = 0; i < 3; ++i) {
    dynamic_cast<CVyxCheckBox*>(GetDlgItem(kApplyBoxes[i]))->SetCheck(1);
    // Follows SetCheck, because ShowRow reads the state of the box.
    ShowRow(i);
  }
  loading_ = false;
  UpdatePreview();
}

// The box number runs from 0 to 2 and the colour rows start at index 2, so box 1 governs row 3,
// green. The percent sign is left as it is.
void CColorsEnhancementDlg::ShowRow(int box) {
  const bool on = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kApplyBoxes[box]))->GetCheck() != 0;
  const ValueRow& row = kRows[2 + box];
  for (int id : {row.label, row.edit, row.spin}) GetDlgItem(id)->setEnabled(on);
}

ColorsEnhancementParams CColorsEnhancementDlg::Params() const {
  // Typed values are held to the spins' range, as far as the user can take them.
  int values[8];
  for (int i = 0; i < 8; ++i)
    values[i] = std::clamp(dynamic_cast<CVyxEdit*>(GetDlgItem(kRows[i].edit))->GetInt(), kLowestValue, kHighestValue);
  const auto checked = [this](int id) { return dynamic_cast<CVyxCheckBox*>(GetDlgItem(id))->GetCheck() != 0 ? 1 : 0; };
  // The record is filled by position, so the order of kRows decides which value becomes which
  // parameter.
  return {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
          checked(kEnhanceApplyRed), checked(kEnhanceApplyGreen), checked(kEnhanceApplyBlue)};
}

void CColorsEnhancementDlg::UpdatePreview() {
  if (loading_) return;
  const ColorsEnhancementParams params = Params();
  // Compares the clamped values, so an edit that changes only the text starts nothing: going from
  // 100 to 1000 gives 100 both times.
  if (params == LastEnhancementPreview()) return;
  LastEnhancementPreview() = params;
  if (!worker_) return;
  // The restart halts the worker at a safe point, so the values never change under a pixel.
  worker_->Restart(params, input_.selection);
  // Counts only real restarts; calls that return above leave it alone.
  ++restarts_;
}

// The result is worked out afresh from the picture and not taken from the work copy, so Apply need
// not wait for the preview to finish.
void CColorsEnhancementDlg::Apply() {
  platform::WaitCursorScope wait;
  const ColorsEnhancementParams params = Params();
  // The preview worker reads the picture: it ends before the picture changes.
  StopPreview();
  if (input_.saveUndo) {
    const CSelection* selection = input_.selection;
    // The selection's maxima are inclusive and the snapshot's right and bottom edges are not,
    // hence the + 1: columns 10 to 19 are passed as 10 and 20. Without a selection, or with an
    // empty one, the whole picture is saved.
    if (selection && !selection->IsBoxEmpty())
      input_.saveUndo(selection->XMin(), selection->YMin(), selection->XMax() + 1, selection->YMax() + 1);
    else
      input_.saveUndo(0, 0, picture_->GetWidth(), picture_->GetHeight());
  }
  // Comes after the snapshot, which must still hold the old pixels.
  EnhanceColors(picture_, params, input_.selection);
  EndDialog(1);
}

void CColorsEnhancementDlg::OnCommand(int id) {
  // The pane's buttons act on the work copy as the preview shows it now, finished or not.
  if (RunPaneButton(kEnhancePane, id, &work_)) return;
  switch (id) {
    case kEnhanceHelp: ShowDialogHelp(kHelp); break;
    case kEnhanceAbout: ShowAboutBox(); break;
    case kEnhanceApply: Apply(); break;
    case kEnhanceCancel:
    case kEnhanceX: EndDialog(2); break;
    case kEnhanceReset: Reset(); break;
    case kEnhanceApplyRed:
    case kEnhanceApplyGreen:
    case kEnhanceApplyBlue:
      // Reset sets the boxes itself and shows their rows, so a command arriving meanwhile is
      // ignored.
      if (loading_) break;
      // The difference serves as the box number, so the three ids must be consecutive in the order
      // red, green, blue.
      ShowRow(id - kEnhanceApplyRed);
      UpdatePreview();
      break;
    default: break;
  }
}
