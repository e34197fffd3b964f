/*
 * Shows what the clipboard holds, either a picture or sprites flattened over a chosen background
 * colour, and hands the preview to the caller on OK. The init step finds out which kinds are
 * present, selects one and builds the preview; from then on radio buttons, colour fields and
 * colour well all lead to RefreshClipboardPreview, which repaints preview_. The sprites stay
 * cached in group_ so that a colour change need not paste them again. The refreshing_ flag keeps
 * edits made by the code from starting refreshes of their own.
 */
#include "modules/bxback/clipboard_dialog.h"

#include <QTimer>
#include <algorithm>

#include "include/ovx_dialogs.h"
#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "picture/clipboard_transfer.h"
#include "picture/sprite_clipboard.h"
#include "platform/clipboard.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/full_screen_dlg.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_preview.h"
#include "vyx/static_controls.h"
#include "vyx/window_text.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";
// For frames and captions that the code does not look up.
constexpr int kNoId = -1;

// The labels Red, Green and Blue take the id of their edit field less 100, so that they can be
// found and disabled together with it.
const DialogControl kClipboardControls[] = {
    {kNoId, ControlKind::kGroupBox, "Type", 26, 4, 80, 40},
    {kClipPicture, ControlKind::kRadio, "Picture", 32, 14, 70, 10, kStyleGroup},
    {kClipSprite, ControlKind::kRadio, "Sprite", 32, 28, 70, 10},
    {kNoId, ControlKind::kGroupBox, "Dimensions", 26, 48, 80, 40, kStyleGroup},
    {kNoId, ControlKind::kText, "Width :", 32, 60, 34, 10, kStyleLeft},
    {kClipWidth, ControlKind::kText, "", 68, 60, 34, 10, kStyleLeft},
    {kNoId, ControlKind::kText, "Height :", 32, 74, 34, 10, kStyleLeft},
    {kClipHeight, ControlKind::kText, "", 68, 74, 34, 10, kStyleLeft},
    {kNoId, ControlKind::kGroupBox, "Background Color", 26, 92, 80, 74},
    {kClipRed - 100, ControlKind::kText, "Red", 32, 104, 26, 10, kStyleLeft},
    {kClipRed, ControlKind::kEdit, "", 60, 102, 28, 12},
    {kClipRedSpin, ControlKind::kSpin, "", 88, 102, 10, 12},
    {kClipGreen - 100, ControlKind::kText, "Green", 32, 118, 26, 10, kStyleLeft},
    {kClipGreen, ControlKind::kEdit, "", 60, 116, 28, 12},
    {kClipGreenSpin, ControlKind::kSpin, "", 88, 116, 10, 12},
    {kClipBlue - 100, ControlKind::kText, "Blue", 32, 132, 26, 10, kStyleLeft},
    {kClipBlue, ControlKind::kEdit, "", 60, 130, 28, 12},
    {kClipBlueSpin, ControlKind::kSpin, "", 88, 130, 10, 12},
    {kClipWell, ControlKind::kColorWell, "", 32, 148, 66, 12},
    {kNoId, ControlKind::kGroupBox, "Preview", 112, 4, 128, 130},
    {kClipPreview, ControlKind::kPicturePreview, "", 116, 14, 120, 116, 0, FrameKind::kSunken},
    {kClipSave, ControlKind::kButton, "Save", 112, 140, 62, 14},
    {kClipView, ControlKind::kButton, "View", 178, 140, 62, 14},
    {kClipEmpty, ControlKind::kButton, "Empty Clipboard", 246, 8, 60, 14, kStyleGroup},
    {kClipOk, ControlKind::kButton, "&OK", 246, 26, 60, 14},
    {kClipCancel, ControlKind::kButton, "&Cancel", 246, 44, 60, 14},
    {kClipHelp, ControlKind::kSysButton, "Help", 246, 62, 60, 14},
    {kClipClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kClipboardTemplate{"Brelix Background - Clipboard", 312, 172, 0, kFont, 8, kClipboardControls};

// What makes sense for sprites only. A control added to the background group belongs in this list
// too, or it stays enabled while a picture is shown.
constexpr int kBackgroundIds[] = {kClipRed - 100, kClipRed, kClipRedSpin, kClipGreen - 100, kClipGreen,
                                  kClipGreenSpin, kClipBlue - 100, kClipBlue, kClipBlueSpin, kClipWell};

// ClipboardLacksFormats answers 0 when the format is present, hence the reversed test.
bool ClipboardOffers(platform::ClipboardFormat format) {
  const platform::ClipboardFormat formats[] = {format};
  return ClipboardLacksFormats(formats) == 0;
}

}  // namespace

CClipboardDlg::CClipboardDlg()
    : CBxBackDlg(&kClipboardTemplate, kClipOk, kClipCancel, kClipClose, 2, "plug-ins/background/clipboard.htm") {}

CClipboardDlg::~CClipboardDlg() = default;

void CClipboardDlg::OnInitDialog() {
  CBxBackDlg::OnInitDialog();
  // The control keeps a pointer to the member, so later changes to preview_ need no more than an
  // update() of the control.
  static_cast<CPicturePreview*>(GetDlgItem(kClipPreview))->picture = &preview_;
  BindNumberEdit(this, kClipRed, kClipRedSpin, 0, 255, ReadModuleSettingInt("Clipboard", "Red", 0));
  BindNumberEdit(this, kClipGreen, kClipGreenSpin, 0, 255, ReadModuleSettingInt("Clipboard", "Green", 0));
  BindNumberEdit(this, kClipBlue, kClipBlueSpin, 0, 255, ReadModuleSettingInt("Clipboard", "Blue", 0));
  // Connected after the fields received their stored values, so filling them does not start a
  // refresh while no radio button is selected yet.
  for (int id : {kClipRed, kClipGreen, kClipBlue})
    connect(static_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this,
            [this] { RefreshClipboardPreview(0); });
  const bool picture = ClipboardLacksPicture() == 0;
  const bool sprites = ClipboardOffers(RegisterSpriteClipboardFormat());
  GetDlgItem(kClipPicture)->setEnabled(picture);
  GetDlgItem(kClipSprite)->setEnabled(sprites);
  // Neither kind is present: the flag is left for showEvent, and no radio button is selected.
  if (!picture && !sprites) {
    nothingToShow_ = true;
    return;
  }
  // When both kinds are present the picture is preferred.
  static_cast<CVyxRadio*>(GetDlgItem(picture ? kClipPicture : kClipSprite))->SetCheck(1, 1);
  RefreshClipboardPreview(1);
}

void CClipboardDlg::showEvent(QShowEvent* event) {
  CBxBackDlg::showEvent(event);
  if (!nothingToShow_) return;
  // The warning comes once the dialog is up, so its end closes the dialog as a cancel.
  QTimer::singleShot(0, this, [this] {
    ovxDlgMessageBox("Warning", "Clipboard does not content data which can be retrieved by this module.", 0, 1, 0);
    EndDialog(2);
  });
}

void CClipboardDlg::EnableBackground(bool enable) {
  for (int id : kBackgroundIds) GetDlgItem(id)->setEnabled(enable);
}

// A nonzero force pastes the sprites afresh; 0 reuses group_ and merely repaints it, which is
// enough for a new background colour. The picture branch fetches the clipboard picture either way.
void CClipboardDlg::RefreshClipboardPreview(int force) {
  if (refreshing_) return;
  if (Checked(kClipSprite)) {
    if (force || !group_) {
      std::vector<std::unique_ptr<CSprite>> pasted = PasteSpritesFromClipboard();
      // The new group replaces and frees the old one. release() gives up the pointer held here, so
      // the sprites are not destroyed with the pasted list.
      group_ = std::make_unique<CSprite>(0, 0);
      for (auto& sprite : pasted) group_->AddChild(sprite.release(), false);
    }
    const SpriteRect box = group_->GetBounds();
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // Pixels are allocated again only when the size changed or there are none; a box of 4 by 3
    // over a 4 by 3 preview reuses them.
    if (width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
        (preview_.GetWidth() != width || preview_.GetHeight() != height || !preview_.HasPixels()))
      preview_.Create(width, height);
    const uint8_t background[3] = {static_cast<uint8_t>(EditValue(this, kClipBlue)),
                                   static_cast<uint8_t>(EditValue(this, kClipGreen)),
                                   static_cast<uint8_t>(EditValue(this, kClipRed))};
    SetWellColor(kClipWell, background);
    if (preview_.HasPixels()) {
      const uint8_t* colour = background;
      // The whole picture is painted with the background before each draw. Without this, clear
      // parts of the sprites would keep the colour of the last refresh.
      for (int y = 0; y < preview_.GetHeight(); ++y) {
        uint8_t* pixel = preview_.GetRow(y);
        for (int x = 0; x < preview_.GetWidth(); ++x, pixel += 3) std::copy(colour, colour + 3, pixel);
      }
      group_->Draw(&preview_, 0, 0);
    }
    EnableBackground(true);
  } else if (Checked(kClipPicture)) {
    std::unique_ptr<CPicture> picture(GetClipboardPicture(false));
    // A failed fetch leaves the earlier preview as it is.
    if (picture) preview_.Copy(picture.get());
    // The result carries no alpha, in keeping with the 0 that ClipboardSettingsStep reports to the
    // host.
    preview_.FreeAlpha();
    EnableBackground(false);
  }
  SetWindowText(GetDlgItem(kClipWidth), QString::number(preview_.GetWidth()));
  SetWindowText(GetDlgItem(kClipHeight), QString::number(preview_.GetHeight()));
  GetDlgItem(kClipPreview)->update();
}

void CClipboardDlg::OnValueChanged(QWidget* control) {
  if (control != GetDlgItem(kClipWell)) return;
  uint8_t bgr[3];
  GetWellColor(kClipWell, bgr);
  // Each SetInt below changes a field's text and would start a refresh, which writes the
  // half-changed colour back to the well: going from black to red 30 and blue 90 would pass
  // through (30, 0, 0). The flag holds this back until one refresh at the end.
  refreshing_ = true;
  static_cast<CVyxEdit*>(GetDlgItem(kClipRed))->SetInt(bgr[2]);
  static_cast<CVyxEdit*>(GetDlgItem(kClipGreen))->SetInt(bgr[1]);
  static_cast<CVyxEdit*>(GetDlgItem(kClipBlue))->SetInt(bgr[0]);
  refreshing_ = false;
  RefreshClipboardPreview(0);
}

void CClipboardDlg::OnCommand(int id) {
  switch (id) {
    case kClipPicture:
    case kClipSprite:
      RefreshClipboardPreview(1);
      return;
    case kClipSave:
      SavePictureAsBmp(&preview_);
      return;
    case kClipView:
      if (preview_.HasPixels()) CFullScreenDlg(&preview_, QBrush(Qt::black), this).DoModal();
      return;
    case kClipEmpty:
      // The clipboard must be opened before it is emptied and closed again afterwards. If it
      // cannot be opened, the dialog still ends as a cancel.
      if (platform::Clipboard().Open()) {
        platform::Clipboard().Empty();
        platform::Clipboard().Close();
      }
      EndDialog(2);
      return;
    default:
      // OK, Cancel, Help and the "X" are handled by the base class.
      CBxBackDlg::OnCommand(id);
  }
}

// Stores the colour alone; the picture is handed over in Run, after the dialog has ended.
void CClipboardDlg::OnOk() {
  WriteModuleSettingInt("Clipboard", "Red", EditValue(this, kClipRed));
  WriteModuleSettingInt("Clipboard", "Green", EditValue(this, kClipGreen));
  WriteModuleSettingInt("Clipboard", "Blue", EditValue(this, kClipBlue));
}

int CClipboardDlg::Run(CPicture* clipboardPicture) {
  clipboardPicture_ = clipboardPicture;
  const int result = DoModal();
  // The sprites are no longer needed, since preview_ already holds them flattened.
  group_.reset();
  if (result == 1) clipboardPicture_->Copy(&preview_);
  return result;
}
