/*
 * Shows the figures of a composition and lets the user step through its top-level sprites. Run and
 * Attach store the composition and open the window; OnInitDialog then fills the fixed upper part
 * and hands over to ShowSprite for the lower one. The step buttons and the two checker colours
 * also lead to ShowSprite, which keeps sprite_, index_ and checker_ in step for the buttons that
 * use them later. The composition and its sprites are held by plain pointers and are not owned, so
 * they must stay alive while the dialog is in use.
 */
#include "dialogs/composition_info_dlg.h"

#include "dialogs/dialog_services.h"
#include "dialogs/info_window_ports.h"
#include "dialogs/sprite_info_dlg.h"
#include "picture/composition.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

// Each row gives id, kind, text, left, top, width and height, then an optional style and frame.
// Value texts start empty and are filled by id from the code below; the sprite number starts as
// "---", which stays when the composition has no sprite to show.
const DialogControl kControls[] = {
    {1138, ControlKind::kGroupBox, "Information", 8, 8, 116, 80, kStyleDisabled, FrameKind::kGroupTitle},
    {1171, ControlKind::kText, "Width :", 12, 20, 70, 10, kStyleRight},
    {kCompInfoWidth, ControlKind::kText, "", 86, 20, 34, 10, kStyleLeft},
    {1172, ControlKind::kText, "Height :", 12, 30, 70, 10, kStyleRight},
    {kCompInfoHeight, ControlKind::kText, "", 86, 30, 34, 10, kStyleLeft},
    {1173, ControlKind::kText, "# of sprites :", 12, 40, 70, 10, kStyleRight},
    {kCompInfoSprites, ControlKind::kText, "", 86, 40, 34, 10, kStyleLeft},
    {1174, ControlKind::kText, "Total # of sprites :", 12, 50, 70, 10, kStyleRight},
    {kCompInfoAllSprites, ControlKind::kText, "", 86, 50, 34, 10, kStyleLeft},
    {1175, ControlKind::kText, "# of channels :", 12, 60, 70, 10, kStyleRight},
    {kCompInfoChannels, ControlKind::kText, "", 86, 60, 34, 10, kStyleLeft},
    {1176, ControlKind::kText, "Bits per channel :", 12, 70, 70, 10, kStyleRight},
    {kCompInfoBits, ControlKind::kText, "", 86, 70, 34, 10, kStyleLeft},
    {kCompInfoPreview, ControlKind::kPictureView, "Preview", 134, 12, 118, 60, 0, FrameKind::kSunken},
    {kCompInfoSave, ControlKind::kSysButton, "Save as picture", 134, 76, 14, 14},
    {kCompInfoCopy, ControlKind::kSysButton, "Copy to clipboard", 150, 76, 14, 14},
    {kCompInfoShow, ControlKind::kSysButton, "View", 166, 76, 14, 14},
    {kCompInfoExport, ControlKind::kSysButton, "Export as new picture", 182, 76, 14, 14},
    {1318, ControlKind::kLine, "", 8, 94, 244, 2},
    {1140, ControlKind::kGroupBox, "Information", 8, 100, 116, 94, kStyleDisabled, FrameKind::kGroupTitle},
    {1559, ControlKind::kText, "Sprite # :", 12, 112, 50, 10, kStyleRight},
    {kCompInfoIndex, ControlKind::kText, "---", 64, 112, 24, 10, kStyleLeft},
    {kCompInfoPrevious, ControlKind::kButton, "-", 90, 111, 14, 11},
    {kCompInfoNext, ControlKind::kButton, "+", 106, 111, 14, 11},
    {1560, ControlKind::kText, "X position :", 12, 126, 60, 10, kStyleRight},
    {kCompInfoX, ControlKind::kText, "", 76, 126, 44, 10, kStyleLeft},
    {1561, ControlKind::kText, "Y position :", 12, 138, 60, 10, kStyleRight},
    {kCompInfoY, ControlKind::kText, "", 76, 138, 44, 10, kStyleLeft},
    {1564, ControlKind::kText, "Width :", 12, 150, 60, 10, kStyleRight},
    {kCompInfoSpriteWidth, ControlKind::kText, "", 76, 150, 44, 10, kStyleLeft},
    {1565, ControlKind::kText, "Height :", 12, 162, 60, 10, kStyleRight},
    {kCompInfoSpriteHeight, ControlKind::kText, "", 76, 162, 44, 10, kStyleLeft},
    {1566, ControlKind::kText, "# of sub sprites :", 12, 174, 60, 10, kStyleRight},
    {kCompInfoChildren, ControlKind::kText, "", 76, 174, 44, 10, kStyleLeft},
    {kCompInfoSpriteView, ControlKind::kPictureView, "Preview", 134, 104, 118, 62, 0, FrameKind::kSunken},
    {kCompInfoSpriteSave, ControlKind::kSysButton, "Save as picture", 134, 170, 14, 14},
    {kCompInfoSpriteCopy, ControlKind::kSysButton, "Copy to clipboard", 150, 170, 14, 14},
    {kCompInfoSpriteShow, ControlKind::kSysButton, "View", 166, 170, 14, 14},
    {kCompInfoSpriteExport, ControlKind::kSysButton, "Export as new picture", 182, 170, 14, 14},
    {kCompInfoChecker0, ControlKind::kColorWell, "0", 206, 172, 20, 10},
    {kCompInfoChecker1, ControlKind::kColorWell, "1", 230, 172, 20, 10},
    {kCompInfoDetails, ControlKind::kButton, "&More details...", 134, 188, 60, 12},
    {1319, ControlKind::kLine, "", 8, 204, 244, 2},
    {kCompInfoSaveComposition, ControlKind::kSysButton, "Save compostion", 8, 210, 14, 14},
    {kCompInfoHelp, ControlKind::kSysButton, "Help", 24, 210, 14, 14},
    {kCompInfoAbout, ControlKind::kSysButton, "About", 40, 210, 14, 14},
    {kCompInfoClose, ControlKind::kButton, "&Close", 202, 212, 50, 12},
    {kCompInfoCaptionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Composition Information", 260, 232, 0, "Ms Sans Serif", 8, kControls};

// Both panes list their buttons in the same order, save, copy, view, export, which is how
// RunPaneButton can tell the action from the id.
const PicturePaneButtons kCompositionPane{kCompInfoSave, kCompInfoCopy, kCompInfoShow, kCompInfoExport};
const PicturePaneButtons kSpritePane{kCompInfoSpriteSave, kCompInfoSpriteCopy, kCompInfoSpriteShow,
                                     kCompInfoSpriteExport};
const DialogHelp kHelp{"book4.hlp", 32, "book4/properties.htm"};
const char kSection[] = "CompProp";

// The sprite part's labels, values and buttons that follow whether a sprite is shown.
const int kSpriteControls[] = {1559, 1560, 1561, 1564, 1565, 1566, kCompInfoPrevious, kCompInfoNext, kCompInfoDetails};

}  // namespace

CCompositionInfoDlg::CCompositionInfoDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

int CCompositionInfoDlg::Run(CComposition* composition) {
  // Set before DoModal, because OnInitDialog reads the composition's size and sprites. The result
  // is the code that Close passes to EndDialog.
  composition_ = composition;
  return DoModal();
}

void CCompositionInfoDlg::Attach(CComposition* composition) {
  composition_ = composition;
  show();
}

void CCompositionInfoDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(GetDlgItem(kCompInfoPreview), "Composition");
  AddPanel(GetDlgItem(kCompInfoSpriteView), "Sprite");
  Item<CVyxPicture>(this, kCompInfoPreview)->SetPicture(composition_, 1, 1);
  // The checker is still empty here; ShowSprite sizes and paints it below.
  Item<CVyxPicture>(this, kCompInfoSpriteView)->SetPicture(&checker_, 1, 1);
  const int help[] = {kCompInfoHelp};
  SetPictureButtonKeys(*this, kCompositionPane, help, kCompInfoAbout);
  // The dialog has one Help and one About button, and they were given their keys with the first
  // pane, so this call passes none.
  SetPictureButtonKeys(*this, kSpritePane, {}, 0);
  if (auto* save = dynamic_cast<CVyxSysButton*>(GetDlgItem(kCompInfoSaveComposition))) save->SetThemeKey(1067);
  Item<CVyxText>(this, kCompInfoWidth)->SetInt(composition_->GetWidth());
  Item<CVyxText>(this, kCompInfoHeight)->SetInt(composition_->GetHeight());
  Item<CVyxText>(this, kCompInfoSprites)->SetInt(composition_->GetSpriteCount(false));
  Item<CVyxText>(this, kCompInfoAllSprites)->SetInt(composition_->GetSpriteCount(true));
  // Channels and bits are fixed figures, not read from the composition.
  Item<CVyxText>(this, kCompInfoChannels)->SetInt(4);
  Item<CVyxText>(this, kCompInfoBits)->SetInt(8);
  const OptionsRecord& options = AppliedOptions();
  const auto& c0 = options.PatternColor0;
  const auto& c1 = options.PatternColor1;
  // The option bytes are stored blue first while SetRGB takes red first, hence the reversed
  // indexes: bytes 10, 20, 30 become SetRGB(30, 20, 10).
  Item<CVyxColor>(this, kCompInfoChecker0)->SetRGB(c0[2], c0[1], c0[0]);
  Item<CVyxColor>(this, kCompInfoChecker1)->SetRGB(c1[2], c1[1], c1[0]);
  // Comes after the colour wells are set, since the checker is painted from their colours.
  ShowSprite(0);
  SetTitle("Orvex Ky - Composition Information");
}

// An index out of range greys the sprite part and returns before any state changes, so sprite_ and
// index_ keep their last values. In a composition without sprites that leaves sprite_ null and
// index_ 0.
void CCompositionInfoDlg::ShowSprite(int index) {
  const int count = composition_->GetSpriteCount(false);
  const bool valid = index >= 0 && index < count;
  // Enables the whole group at once; the two step buttons are narrowed further down, so this loop
  // has to run before them.
  for (int id : kSpriteControls) GetDlgItem(id)->setEnabled(valid);
  if (!valid) return;
  sprite_ = composition_->GetSprite(index);
  const SpriteRect bounds = sprite_->GetBounds();
  Item<CVyxText>(this, kCompInfoIndex)->SetInt(index);
  Item<CVyxText>(this, kCompInfoX)->SetInt(bounds.left);
  Item<CVyxText>(this, kCompInfoY)->SetInt(bounds.top);
  // Right and bottom are exclusive: a sprite from left 10 to right 50 is 40 wide.
  Item<CVyxText>(this, kCompInfoSpriteWidth)->SetInt(bounds.right - bounds.left);
  Item<CVyxText>(this, kCompInfoSpriteHeight)->SetInt(bounds.bottom - bounds.top);
  Item<CVyxText>(this, kCompInfoChildren)->SetInt(sprite_->GetChildCount());
  // With three sprites, "-" is off at index 0 and "+" at index 2; with a single sprite both are
  // off.
  GetDlgItem(kCompInfoPrevious)->setEnabled(index > 0);
  GetDlgItem(kCompInfoNext)->setEnabled(index < count - 1);
  // A checker the memory refuses shows nothing rather than what was left of the sprite shown before.
  if (!checker_.Create(bounds.right - bounds.left, bounds.bottom - bounds.top)) checker_.Clear();
  // The pattern goes down before the sprite is drawn over it, so it shows through wherever the
  // sprite is transparent.
  FillCheckerPattern(&checker_, Item<CVyxColor>(this, kCompInfoChecker0), Item<CVyxColor>(this, kCompInfoChecker1));
  sprite_->Draw(&checker_, 0, 0);
  Item<CVyxPicture>(this, kCompInfoSpriteView)->SetPicture(&checker_, 1, 1);
  index_ = index;
}

// A new colour means painting the checker afresh, so the current sprite is shown again. Without
// sprites, index 0 is out of range and nothing is painted.
void CCompositionInfoDlg::OnValueChanged(QWidget* control) {
  const int id = ControlId(control);
  if (id == kCompInfoChecker0 || id == kCompInfoChecker1) ShowSprite(index_);
}

// The colours are read from the wells before the dialog ends. Both the "X" and the "&Close" button
// come through here and differ in the code alone.
void CCompositionInfoDlg::Close(int code) {
  WriteSettingInt(kSection, "BackgroundColor0", static_cast<int>(Item<CVyxColor>(this, kCompInfoChecker0)->GetColor()));
  WriteSettingInt(kSection, "BackgroundColor1", static_cast<int>(Item<CVyxColor>(this, kCompInfoChecker1)->GetColor()));
  EndDialog(code);
}

void CCompositionInfoDlg::OnCommand(int id) {
  // Pane buttons are tried first, and a handled id ends the command. The sprite pane works on the
  // sprite itself rather than on checker_, so the checker pattern is not part of what it saves or
  // copies.
  if (RunPaneButton(kCompositionPane, id, Item<CVyxPicture>(this, kCompInfoPreview)->Picture()) ||
      RunPaneButton(kSpritePane, id, sprite_))
    return;
  switch (id) {
    // The step is not checked here, because ShowSprite refuses an index outside the sprites.
    case kCompInfoPrevious: ShowSprite(index_ - 1); break;
    case kCompInfoNext: ShowSprite(index_ + 1); break;
    case kCompInfoDetails:
      // Null until a first sprite has been shown.
      if (sprite_ != nullptr) {
        CSpriteInfoDlg details(this);
        details.Run(sprite_);
      }
      break;
    case kCompInfoSaveComposition:
      // The port is a hook that may be unset; the button then does nothing.
      if (InfoPorts().saveComposition) InfoPorts().saveComposition(composition_);
      break;
    case kCompInfoHelp: ShowDialogHelp(kHelp); break;
    case kCompInfoAbout: ShowAboutBox(); break;
    case kCompInfoCaptionX: Close(1); break;
    case kCompInfoClose: Close(2); break;
    default: break;
  }
}
