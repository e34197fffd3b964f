/*
 * Shows a page setup record owned by the caller and writes each choice straight into it, with no
 * copy and no step to confirm. ShowWindow opens the window and has ShowRecord load the controls
 * from the record; after that OnCommand turns each click into a change of the record or a call to
 * one of the caller's actions. Closing just hides the window, so it can be shown again with the
 * same record.
 */
#include "dialogs/page_setup_dlg.h"

#include "vyx/check_box.h"
#include "vyx/push_buttons.h"

namespace {

// The alignment buttons are listed in the order of the stored values 0 to 8. Their positions here
// are provisional, because LayOutAlignmentButtons moves them once the dialog is set up.
const DialogControl kControls[] = {
    {kPageSetupHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, kStyleTextToolTip},
    {kPageSetupAbout, ControlKind::kSysButton, "About", 4, 20, 16, 12, kStyleTextToolTip},
    {kPageSetupReset, ControlKind::kSysButton, "Reset", 4, 36, 16, 12, kStyleTextToolTip},
    {kPageSetupPrintPreview, ControlKind::kSysButton, "Print Preview", 4, 52, 16, 12, kStyleTextToolTip},
    {kPageSetupAspectGroup, ControlKind::kGroupBox, "Aspect", 24, 4, 92, 56, 0, FrameKind::kGroupTitle},
    {kPageSetupBestFit, ControlKind::kRadio, "Best fit", 30, 18, 80, 10, kStyleGroup},
    {kPageSetupStretch, ControlKind::kRadio, "Stretch to page", 30, 31, 80, 10},
    {kPageSetupNormal, ControlKind::kRadio, "Normal", 30, 44, 80, 10},
    {kPageSetupExtrapolations, ControlKind::kCheckBox, "Compute Extrapolations", 24, 66, 96, 10, kStyleGroup},
    {kPageSetupPositionGroup, ControlKind::kGroupBox, "Position", 122, 4, 86, 74, 0, FrameKind::kGroupTitle},
    {kPageSetupAlignments[0], ControlKind::kBitmapButton, "Upper-Left Corner", 130, 16, 14, 14, kStyleGroup | kStyleTextToolTip},
    {kPageSetupAlignments[1], ControlKind::kBitmapButton, "Top", 150, 16, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[2], ControlKind::kBitmapButton, "Upper-Right Corner", 170, 16, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[3], ControlKind::kBitmapButton, "Left", 130, 34, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[4], ControlKind::kBitmapButton, "Center", 150, 34, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[5], ControlKind::kBitmapButton, "Right", 170, 34, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[6], ControlKind::kBitmapButton, "Lower-Left Corner", 130, 52, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[7], ControlKind::kBitmapButton, "Bottom", 150, 52, 14, 14, kStyleTextToolTip},
    {kPageSetupAlignments[8], ControlKind::kBitmapButton, "Lower-Right Corner", 170, 52, 14, 14, kStyleTextToolTip},
    {kPageSetupClose, ControlKind::kButton, "&Close", 158, 84, 50, 12},
    {kPageSetupX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Page setup", 212, 100, 0, "Ms Sans Serif", 8, kControls};

// The image keys of neighbouring alignment buttons lie 3 apart, so "Center", button 4, starts at
// 2201 + 12 = 2213.
constexpr int kFirstAlignmentKey = 2201;
constexpr std::pair<int, int> kGlyphs[] = {
    {kPageSetupReset, 1082}, {kPageSetupPrintPreview, 1061}, {kPageSetupHelp, 1027}, {kPageSetupAbout, 1002}};

}  // namespace

// Keeps the pointer and does not own the record. It is used without a null check, so it must be
// valid and outlive the window.
CPageSetupDlg::CPageSetupDlg(QWidget* parent, PageSetupRecord* record, PageSetupActions actions)
    : CVyxWindow(&kTemplate, parent), record_(record), actions_(std::move(actions)) {}

CPageSetupDlg::~CPageSetupDlg() = default;

void CPageSetupDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  for (auto [id, key] : kGlyphs) dynamic_cast<CVyxSysButton*>(GetDlgItem(id))->SetThemeKey(key);
  for (int i = 0; i < 9; ++i)
    dynamic_cast<COvXButton*>(GetDlgItem(kPageSetupAlignments[i]))->SetThemeImages(kFirstAlignmentKey + 3 * i, false);
  LayOutAlignmentButtons();
  SetTitle("Orvex Ky - Page setup");
}

// The nine buttons as a 3 x 3 grid around "Center", which sits in the middle of the Position box
// moved 8 pixels down.
void CPageSetupDlg::LayOutAlignmentButtons() {
  // The group box and the buttons are placed in the same dialog coordinates, so the box's geometry
  // can be used for them directly.
  const QRect box = GetDlgItem(kPageSetupPositionGroup)->geometry();
  QWidget* centre = GetDlgItem(kPageSetupAlignments[4]);
  const int width = centre->width();
  const int height = centre->height();
  // The top-left corner of the middle button, found by stepping back half a button from the centre
  // of the box.
  const QPoint middle(box.center().x() - width / 2, box.center().y() - height / 2 + 8);
  // Column and row offsets run from -1 to 1, in steps of one button: button 0 goes one width left
  // and one height up, button 5 one width right on the middle row. The size is taken from "Center"
  // for all nine, so they touch without gaps.
  for (int i = 0; i < 9; ++i)
    GetDlgItem(kPageSetupAlignments[i])->move(middle.x() + (i % 3 - 1) * width, middle.y() + (i / 3 - 1) * height);
}

void CPageSetupDlg::ShowWindow() {
  // A window already open is just brought to the front. The record is not loaded again, so a
  // change made to it elsewhere does not show until the window is closed and reopened.
  if (isVisible()) {
    raise();
    return;
  }
  show();
  ShowRecord();
}

// Loads the controls from the record without correcting it: an unknown stored type shows as "Best
// fit" while the record keeps its value until a choice is clicked.
void CPageSetupDlg::ShowRecord() {
  dynamic_cast<CVyxSysButton*>(GetDlgItem(kPageSetupPrintPreview))
      ->EnableWindow(actions_.hasActivePictureView && actions_.hasActivePictureView());
  Latch(record_->alignment);
  const int type = EffectivePageType(record_->type);
  const int radio = type == kPageStretch ? kPageSetupStretch : type == kPageNormal ? kPageSetupNormal : kPageSetupBestFit;
  dynamic_cast<CVyxRadio*>(GetDlgItem(radio))->SetCheck(1, 1);
  dynamic_cast<CVyxCheckBox*>(GetDlgItem(kPageSetupExtrapolations))->SetCheck(record_->extrapolations != 0 ? 1 : 0);
}

void CPageSetupDlg::Latch(int alignment) {
  for (int i = 0; i < 9; ++i) dynamic_cast<COvXButton*>(GetDlgItem(kPageSetupAlignments[i]))->SetCheck(i == alignment);
}

void CPageSetupDlg::OnCommand(int id) {
  // The alignment buttons are handled first, by their place in the array, because that index is
  // the very value stored in the record.
  for (int i = 0; i < 9; ++i)
    if (id == kPageSetupAlignments[i]) {
      Latch(i);
      record_->alignment = i;
      return;
    }
  switch (id) {
    case kPageSetupBestFit: record_->type = kPageBestFit; break;
    case kPageSetupStretch: record_->type = kPageStretch; break;
    case kPageSetupNormal: record_->type = kPageNormal; break;
    case kPageSetupExtrapolations:
      record_->extrapolations = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kPageSetupExtrapolations))->GetCheck();
      break;
    case kPageSetupReset:
      record_->type = kPageBestFit;
      record_->alignment = 4;
      // The record is set by code here, so the radio button and the pressed alignment button have
      // to be brought into step by hand.
      dynamic_cast<CVyxRadio*>(GetDlgItem(kPageSetupBestFit))->SetCheck(1, 1);
      Latch(4);
      break;
    case kPageSetupPrintPreview:
      // Asked again at the click, since the picture view may have gone after ShowRecord enabled
      // the button. In that case the button is greyed and no preview starts.
      if (actions_.hasActivePictureView && actions_.hasActivePictureView()) {
        if (actions_.printPreview) actions_.printPreview();
      } else {
        dynamic_cast<CVyxSysButton*>(GetDlgItem(kPageSetupPrintPreview))->EnableWindow(false);
      }
      break;
    case kPageSetupHelp:
      if (actions_.help) actions_.help();
      break;
    case kPageSetupAbout:
      if (actions_.about) actions_.about();
      break;
    case kPageSetupClose:
    // The choices are in the record already, so there is nothing to store or undo on closing.
    case kPageSetupX: hide(); break;
    default: break;
  }
}
