/*
 * Edits the fill settings that the fill engine reads from the global TheFillState, with a preview
 * drawn by that same engine. A change in a control leads to UpdatePreview, which copies the
 * controls into TheFillState, refills preview_ and hands it to the view. The type and the angle
 * arrive by Qt signals, the two boxes through OnCommand. Until OnInitDialog sets ready_ at its
 * end, UpdatePreview does nothing, so half-built controls cannot overwrite the settings.
 */
#include "dialogs/filling_dlg.h"

#include <QIcon>
#include <QImage>

#include "dialogs/dialog_services.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// The spin button starts where the angle field ends, at 32 + 32 = 64.
const DialogControl kControls[] = {
    {kFillingType, ControlKind::kCombo, "", 8, 4, 122, 120},
    {kFillingAngleLabel, ControlKind::kText, "Angle :", 8, 22, 26, 10, kStyleLeft},
    {kFillingAngle, ControlKind::kEdit, "", 32, 20, 32, 12},
    {kFillingAngleSpin, ControlKind::kSpin, "", 64, 20, 9, 12},
    {kFillingSwap, ControlKind::kCheckBox, "Swap colors", 8, 36, 70, 10},
    {kFillingExtrapolation, ControlKind::kCheckBox, "Extrapolations (TWM)", 8, 48, 90, 10},
    {kFillingPreview, ControlKind::kPictureView, "Preview", 134, 4, 50, 50, 0, FrameKind::kSunken},
    {kFillingHelp, ControlKind::kSysButton, "Help", 100, 36, 14, 14},
    {kFillingAbout, ControlKind::kSysButton, "About", 116, 36, 14, 14},
    {kFillingX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Fill - Options", 188, 68, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

// The list's picture of a fill type: the type itself drawn black to white over 16 x 16.
QIcon FillTypeIcon(int type) {
  // The engine takes its type and colours from globals, so both are saved here, set for the small
  // picture and put back before returning. A return added in between would leave the user's
  // settings changed.
  const FillState saved = TheFillState;
  const DisplayedColorPair savedColors = DisplayedColors;
  DisplayedColors = DisplayedColorPair{};
  DisplayedColors.background[0] = DisplayedColors.background[1] = DisplayedColors.background[2] = 255;
  TheFillState.fillType = type;
  // Swap, angle and extrapolation are fixed as well, so the list's pictures do not depend on the
  // current settings.
  TheFillState.swap = 0;
  TheFillState.angle = 45;
  TheFillState.extrapolations = 0;
  CPicture picture;
  QImage image;
  // If the picture cannot be made, the image stays empty and so does the icon, but the type still
  // gets its entry in the list.
  if (picture.Create(16, 16)) {
    // The point 5, 5 is a third of 16 rounded down, the same proportion that UpdatePreview uses.
    FillWholePicture(&picture, 5, 5);
    PictureToBitmap(&picture, &image);
  }
  TheFillState = saved;
  DisplayedColors = savedColors;
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

FillTypeOptions OptionsOfFillType(int type) {
  // The linear and cylinder types use all three options, the radial and spiral ones angle and
  // swap, the solid fill none, and the remaining types swap alone.
  const bool angle = type == kFillLinear || type == kFillCylinder || type == kFillRadial || type == kFillSpiral;
  return {angle, type != kFillSolid, type == kFillLinear || type == kFillCylinder};
}

CFillingDlg::CFillingDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

void CFillingDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetPictureButtonKeys(*this, {}, std::array{int{kFillingHelp}}, kFillingAbout);
  auto* combo = dynamic_cast<CVyxComboBox*>(GetDlgItem(kFillingType));
  combo->SetDrawMode(CVyxComboBox::kDrawPicture);
  for (int type = 0; type < kFillTypeCount; ++type) {
    const int image = combo->AddIcon(FillTypeIcon(type));
    // Each entry's value carries both its image and its type, and the type is what SelectValue and
    // GetCurValue work with.
    combo->AddString(kFillTypeNames[type], ComboImageValue(image, type));
  }
  combo->SelectValue(TheFillState.fillType);
  // Qt sends activated only for a choice by the user, not for a selection made in code, hence the
  // direct ApplyEnableRule call further down.
  QObject::connect(combo, &QComboBox::activated, this, [this] {
    ApplyEnableRule();
    UpdatePreview();
  });
  dynamic_cast<CVyxCheckBox*>(GetDlgItem(kFillingSwap))->SetCheck(TheFillState.swap);
  ApplyEnableRule();
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kFillingPreview));
  const QRect client = view->ClientRect();
  // Each side is 4 smaller than the view's client area but at least 1, so a tiny view never asks
  // for a zero or negative size.
  preview_.Create(std::max(client.width() - 4, 1), std::max(client.height() - 4, 1));
  view->SetPicture(&preview_, 1, 0);
  // The view only displays, so it takes no input.
  view->setEnabled(false);
  auto* edit = dynamic_cast<CVyxEdit*>(GetDlgItem(kFillingAngle));
  auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(kFillingAngleSpin));
  spin->SetBuddy(edit);
  spin->SetRange(-32000, 32000);
  QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  SetTitle("Fill - Options");
  // Set last, once the controls and the preview are ready; the call after it is the first one here
  // that gets through.
  ready_ = true;
  UpdatePreview();
}

// Only enables or disables. The controls keep their values, so a box left checked under the solid
// fill counts again when a gradient is chosen.
void CFillingDlg::ApplyEnableRule() {
  const FillTypeOptions options = OptionsOfFillType(dynamic_cast<CVyxComboBox*>(GetDlgItem(kFillingType))->GetCurValue());
  for (int id : {kFillingAngle, kFillingAngleSpin}) GetDlgItem(id)->setEnabled(options.angle);
  dynamic_cast<CVyxText*>(GetDlgItem(kFillingAngleLabel))->EnableWindow(options.angle);
  dynamic_cast<CVyxCheckBox*>(GetDlgItem(kFillingSwap))->EnableWindow(options.swap);
  dynamic_cast<CVyxCheckBox*>(GetDlgItem(kFillingExtrapolation))->EnableWindow(options.extrapolation);
}

void CFillingDlg::UpdatePreview() {
  if (!ready_) return;
  const int type = dynamic_cast<CVyxComboBox*>(GetDlgItem(kFillingType))->GetCurValue();
  // A value outside the list, such as -1, falls back to the solid fill, so the engine is never
  // given an unknown type from here.
  TheFillState.fillType = type >= 0 && type < kFillTypeCount ? type : kFillSolid;
  // A swap box left checked but disabled (the solid fill) exchanges nothing.
  TheFillState.swap = OptionsOfFillType(TheFillState.fillType).swap ? dynamic_cast<CVyxCheckBox*>(GetDlgItem(kFillingSwap))->GetCheck() : 0;
  // The angle and the extrapolation are stored even for types that do not use them; of the
  // options, only swap is forced to 0.
  TheFillState.angle = dynamic_cast<CVyxEdit*>(GetDlgItem(kFillingAngle))->GetInt();
  TheFillState.extrapolations = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kFillingExtrapolation))->GetCheck();
  // The fill starts a third of the way in from the left and the top: for a 46 x 46 preview at 15,
  // 15.
  FillWholePicture(&preview_, preview_.GetWidth() / 3, preview_.GetHeight() / 3);
  if (auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kFillingPreview))) view->ShowPicture(&preview_, 0);
}

void CFillingDlg::showEvent(QShowEvent* event) {
  // The colours may have changed while the window was hidden, so the preview is drawn again on
  // each show.
  UpdatePreview();
  CVyxWindow::showEvent(event);
}

void CFillingDlg::OnCommand(int id) {
  switch (id) {
    case kFillingSwap:
    case kFillingExtrapolation: UpdatePreview(); break;
    case kFillingHelp: ShowDialogHelp({"book3.hlp", 11, "book3/filling.htm"}); break;
    case kFillingAbout: ShowAboutBox(); break;
    // Hiding instead of closing keeps the controls as they are for the next show.
    case kFillingX: hide(); break;
    default: break;
  }
}
