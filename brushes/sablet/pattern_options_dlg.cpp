/*
 * Lets the user edit the shared PreviewPattern in a modal dialog laid out by a static template.
 * OnInitDialog copies the pattern into the controls and draws a first preview; after that, typing
 * and control changes lead to RedrawPreview, which reads the controls back and paints the
 * checkerboard into preview_. Save, Copy, View and Export work on preview_ as it was last drawn,
 * so with "Enable Preview" off later edits are missing from it until Refresh. The shared pattern
 * changes in Store alone, which Apply runs before closing; Cancel and X leave it as it was.
 */
#include "brushes/sablet/pattern_options_dlg.h"

#include <algorithm>
#include <string>

#include "brushes/frame/checker_fill.h"
#include "brushes/sablet/preview_pattern.h"
#include "picture/bmp_writer.h"
#include "picture/clipboard_transfer.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/full_screen_dlg.h"
#include "vyx/picture_preview.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// The settings reader in preview_pattern.cpp applies its own constants of 16 and 800 to the same
// values, so a new limit has to be made in both places.
constexpr int kPreviewMin = 16;
constexpr int kSizeMax = 800;

// Each spin row has the id right after its edit's, which SetEditAndSpin relies on, and touches the
// edit's right side: x 68 plus width 40 gives 108. The texts "96" and "8" are overwritten by
// OnInitDialog with the pattern's sizes.
const DialogControl kControls[] = {
    {0, ControlKind::kGroupBox, "Preview Dimensions", 20, 4, 110, 44, 0, FrameKind::kGroupTitle},
    {0, ControlKind::kText, "Width", 26, 16, 40, 10, kStyleLeft},
    {kPreviewWidthEdit, ControlKind::kEdit, "96", 68, 14, 40, 12},
    {kPreviewWidthSpin, ControlKind::kSpin, "", 108, 14, 10, 12},
    {0, ControlKind::kText, "Height", 26, 32, 40, 10, kStyleLeft},
    {kPreviewHeightEdit, ControlKind::kEdit, "96", 68, 30, 40, 12},
    {kPreviewHeightSpin, ControlKind::kSpin, "", 108, 30, 10, 12},
    {0, ControlKind::kGroupBox, "Pattern Dimensions", 20, 52, 110, 44, 0, FrameKind::kGroupTitle},
    {0, ControlKind::kText, "Width", 26, 64, 40, 10, kStyleLeft},
    {kCellWidthEdit, ControlKind::kEdit, "8", 68, 62, 40, 12},
    {kCellWidthSpin, ControlKind::kSpin, "", 108, 62, 10, 12},
    {0, ControlKind::kText, "Height", 26, 80, 40, 10, kStyleLeft},
    {kCellHeightEdit, ControlKind::kEdit, "8", 68, 78, 40, 12},
    {kCellHeightSpin, ControlKind::kSpin, "", 108, 78, 10, 12},
    {0, ControlKind::kGroupBox, "Colors", 20, 100, 110, 62, 0, FrameKind::kGroupTitle},
    {kBlackWhiteRadio, ControlKind::kRadio, "Black && White", 26, 112, 90, 10, kStyleGroup},
    {kCurrentColorsRadio, ControlKind::kRadio, "Current Colors", 26, 124, 90, 10},
    {kCustomColorsRadio, ControlKind::kRadio, "Custom Colors", 26, 136, 90, 10},
    {kColor0Well, ControlKind::kColorWell, "Color0", 26, 148, 40, 10, kStyleGroup},
    {kColor1Well, ControlKind::kColorWell, "Color1", 74, 148, 40, 10},
    {kPatternPreview, ControlKind::kPicturePreview, "", 138, 8, 100, 100, 0, FrameKind::kSunken},
    {kPatternSave, ControlKind::kButton, "Save", 138, 112, 24, 12},
    {kPatternCopy, ControlKind::kButton, "Copy", 163, 112, 24, 12},
    {kPatternView, ControlKind::kButton, "View", 188, 112, 24, 12},
    {kPatternExport, ControlKind::kButton, "Export", 213, 112, 25, 12},
    {kPatternEnablePreview, ControlKind::kCheckBox, "Enable Preview", 138, 128, 70, 10},
    {kPatternRefresh, ControlKind::kButton, "Refresh", 208, 127, 30, 12},
    {kPatternApply, ControlKind::kButton, "&Apply", 138, 148, 48, 14},
    {kPatternCancel, ControlKind::kButton, "&Cancel", 190, 148, 48, 14},
    {kPatternX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Pattern Options", 246, 168, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

// Finds the spin as editId + 1, so the enum must keep each spin straight after its edit. The casts
// are not checked, so both ids have to name controls of the template. The range is set before the
// position, so the position is applied under the new limits.
void SetEditAndSpin(const CVyxWindow& window, int editId, int low, int high, int value) {
  auto* spin = dynamic_cast<CVyxSpinButton*>(window.GetDlgItem(editId + 1));
  spin->SetBuddy(dynamic_cast<CVyxEdit*>(window.GetDlgItem(editId)));
  spin->SetRange(low, high);
  spin->SetPos(value);
  dynamic_cast<CVyxEdit*>(window.GetDlgItem(editId))->SetInt(value);
}

// A missing control counts as unchecked, which lets the callers fall through to black and white.
bool Checked(const CVyxWindow& window, int id) {
  auto* radio = dynamic_cast<CVyxRadio*>(window.GetDlgItem(id));
  return radio != nullptr && radio->GetCheck() != 0;
}

CColorWell* Well(const CVyxWindow& window, int id) { return dynamic_cast<CColorWell*>(window.GetDlgItem(id)); }

}  // namespace

// Keeps the pointer and not a copy, so a message that is given has to outlive the dialog. Null is
// accepted and leaves Save and Export without effect.
PatternOptionsDlg::PatternOptionsDlg(const BrushMessage* message, QWidget* parent)
    : CVyxWindow(&kTemplate, parent), message_(message) {}

void PatternOptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  const PreviewPattern& pattern = Pattern();
  SetEditAndSpin(*this, kPreviewWidthEdit, kPreviewMin, kSizeMax, pattern.previewWidth);
  SetEditAndSpin(*this, kPreviewHeightEdit, kPreviewMin, kSizeMax, pattern.previewHeight);
  SetEditAndSpin(*this, kCellWidthEdit, 1, kSizeMax, pattern.cellWidth);
  SetEditAndSpin(*this, kCellHeightEdit, 1, kSizeMax, pattern.cellHeight);
  const int radio = pattern.colorMode == PreviewPattern::kCurrentColors  ? kCurrentColorsRadio
                    : pattern.colorMode == PreviewPattern::kCustomColors ? kCustomColorsRadio
                                                                         : kBlackWhiteRadio;
  dynamic_cast<CVyxRadio*>(GetDlgItem(radio))->SetCheck(1, 1);
  // The pattern holds its bytes as blue, green, red while SetRGB takes red first, hence the
  // indices 2, 1, 0.
  Well(*this, kColor0Well)->SetRGB(pattern.color0[2], pattern.color0[1], pattern.color0[0]);
  Well(*this, kColor1Well)->SetRGB(pattern.color1[2], pattern.color1[1], pattern.color1[0]);
  // Qt emits textEdited for the user's typing and not for text set by code, so filling the fields
  // does not itself cause a redraw.
  for (int id : {kPreviewWidthEdit, kPreviewHeightEdit, kCellWidthEdit, kCellHeightEdit})
    QObject::connect(dynamic_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textEdited, this,
                     [this] { RedrawPreview(false); });
  // The control borrows preview_, which RedrawPreview changes in place; as a member it keeps its
  // address for the dialog's whole life.
  if (auto* preview = dynamic_cast<CPicturePreview*>(GetDlgItem(kPatternPreview))) preview->picture = &preview_;
  RedrawPreview(true);
}

// Limits the number that is read without correcting the field: 5 typed as a preview width counts
// as 16 while the edit still shows 5.
int PatternOptionsDlg::Number(int editId, int low, int high) const {
  return std::clamp(dynamic_cast<CVyxEdit*>(GetDlgItem(editId))->GetInt(), low, high);
}

void PatternOptionsDlg::RedrawPreview(bool force) {
  auto* enable = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kPatternEnablePreview));
  if (!force && (enable == nullptr || enable->GetCheck() == 0)) return;
  const int width = Number(kPreviewWidthEdit, kPreviewMin, kSizeMax);
  const int height = Number(kPreviewHeightEdit, kPreviewMin, kSizeMax);
  // The picture is created anew when its size changes; otherwise the fill below paints over the
  // existing pixels.
  if (preview_.GetWidth() != width || preview_.GetHeight() != height) preview_.Create(width, height);
  // These starting colours are the black and white mode, which therefore needs no branch below.
  uint8_t a[3] = {0, 0, 0}, b[3] = {255, 255, 255};
  if (Checked(*this, kCustomColorsRadio)) {
    Well(*this, kColor0Well)->GetColorBytes(a);
    Well(*this, kColor1Well)->GetColorBytes(b);
  } else if (Checked(*this, kCurrentColorsRadio)) {
    std::fill_n(b, 3, 0);  // the dialog does not know the current colours
  }
  FillChecker(&preview_, Number(kCellWidthEdit, 1, kSizeMax), Number(kCellHeightEdit, 1, kSizeMax), a, b);
  GetDlgItem(kPatternPreview)->update();
}

void PatternOptionsDlg::Store() {
  // Changes the shared instance itself, so FillPattern uses the new values from its next call on,
  // without reading the settings again. The preview size is left as it was, whatever the dialog
  // shows.
  PreviewPattern& pattern = Pattern();
  pattern.cellWidth = Number(kCellWidthEdit, 1, kSizeMax);
  pattern.cellHeight = Number(kCellHeightEdit, 1, kSizeMax);
  pattern.colorMode = Checked(*this, kCurrentColorsRadio)  ? PreviewPattern::kCurrentColors
                      : Checked(*this, kCustomColorsRadio) ? PreviewPattern::kCustomColors
                                                           : PreviewPattern::kBlackWhite;
  Well(*this, kColor0Well)->GetColorBytes(pattern.color0.data());
  Well(*this, kColor1Well)->GetColorBytes(pattern.color1.data());
  pattern.Write();
}

void PatternOptionsDlg::OnCommand(int id) {
  switch (id) {
    case kPatternApply:
      Store();
      EndDialog(1);
      break;
    case kPatternCancel:
    case kPatternX:
      EndDialog(2);
      break;
    case kPatternRefresh:
      RedrawPreview(true);
      break;
    case kPatternSave:
      if (message_ != nullptr && message_->services != nullptr) {
        // The host returns its function table as an integer, hence the cast. If the table, its
        // dialog function, the path list or the first path is null, no file is written.
        const auto* table = reinterpret_cast<const HostServiceTable*>(message_->services(kServiceTable, 0));
        char** paths = table != nullptr && table->bmpFileDialog != nullptr
                           ? table->bmpFileDialog(nullptr, "pattern.bmp", "Save Pattern", 0)
                           : nullptr;
        if (paths != nullptr && paths[0] != nullptr) WriteBmpFile(paths[0], &preview_, nullptr);
      }
      break;
    case kPatternCopy:
      SetClipboardPicture(&preview_);
      break;
    case kPatternView: {
      // DoModal runs the view to its end before returning, so the object can live on the stack and
      // borrow preview_.
      CFullScreenDlg view(&preview_, QBrush(Qt::black), this);
      view.DoModal();
      break;
    }
    case kPatternExport:
      // The host receives the address of the dialog's own picture, passed as an integer.
      if (message_ != nullptr && message_->services != nullptr)
        message_->services(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(&preview_));
      break;
    default:
      // The radios, colour wells and check box have no case of their own and end up here.
      RedrawPreview(false);
      break;
  }
}

void PatternOptionsDlg::OnValueChanged(QWidget* /*control*/) { RedrawPreview(false); }
