/*
 * Shows the facts about one sprite and previews it in pictures the dialog owns. Prepare must run
 * before the window opens, because it stores the sprite and creates the pictures that OnInitDialog
 * hands to the views. After that, a change in a colour well redraws just the picture that uses it,
 * and a pane button acts on whatever picture its view holds. The sprite is borrowed, so it has to
 * outlive the dialog's use of it.
 */
#include "dialogs/sprite_info_dlg.h"

#include "dialogs/dialog_services.h"
#include "engine/pixel_ops.h"
#include "picture/number_texts.h"
#include "picture/sprite.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kControls[] = {
    {1138, ControlKind::kGroupBox, "Sprite Information", 8, 8, 120, 62, 0, FrameKind::kGroupTitle},
    {1171, ControlKind::kText, "Position =", 14, 20, 50, 10, kStyleRight},
    {kSpriteInfoPosition, ControlKind::kText, " ( 0, 0 )", 66, 20, 60, 10, kStyleLeft},
    {1172, ControlKind::kText, "Width =", 14, 32, 50, 10, kStyleRight},
    {kSpriteInfoWidth, ControlKind::kText, "0 pixels", 66, 32, 60, 10, kStyleLeft},
    {1174, ControlKind::kText, "Height =", 14, 44, 50, 10, kStyleRight},
    {kSpriteInfoHeight, ControlKind::kText, "0 pixels", 66, 44, 60, 10, kStyleLeft},
    {1173, ControlKind::kText, "Memory Size =", 14, 56, 50, 10, kStyleRight},
    {kSpriteInfoMemory, ControlKind::kText, "0 Kb", 66, 56, 60, 10, kStyleLeft},
    {1139, ControlKind::kGroupBox, "Parent Information", 8, 74, 120, 38, 0, FrameKind::kGroupTitle},
    {1175, ControlKind::kText, "Width =", 14, 86, 50, 10, kStyleRight},
    {kSpriteInfoParentWidth, ControlKind::kText, "0 pixels", 66, 86, 60, 10, kStyleLeft},
    {1176, ControlKind::kText, "Height =", 14, 98, 50, 10, kStyleRight},
    {kSpriteInfoParentHeight, ControlKind::kText, "0 pixels", 66, 98, 60, 10, kStyleLeft},
    {kSpriteInfoSpriteView, ControlKind::kPictureView, "Sprite", 138, 12, 118, 82, 0, FrameKind::kSunken},
    {kSpriteInfoSpriteSave, ControlKind::kSysButton, "Save Sprite", 138, 98, 14, 14},
    {kSpriteInfoSpriteCopy, ControlKind::kSysButton, "Copy Sprite", 154, 98, 14, 14},
    {kSpriteInfoSpriteShow, ControlKind::kSysButton, "View Sprite", 170, 98, 14, 14},
    {kSpriteInfoSpriteExport, ControlKind::kSysButton, "Export as new picture", 186, 98, 14, 14},
    {kSpriteInfoChecker0, ControlKind::kColorWell, "0", 210, 100, 20, 10},
    {kSpriteInfoChecker1, ControlKind::kColorWell, "1", 234, 100, 20, 10},
    {kSpriteInfoColorView, ControlKind::kPictureView, "Color", 8, 122, 118, 70, 0, FrameKind::kSunken},
    {kSpriteInfoColorSave, ControlKind::kSysButton, "Save Layer", 8, 196, 14, 14},
    {kSpriteInfoColorCopy, ControlKind::kSysButton, "Copy Layer", 24, 196, 14, 14},
    {kSpriteInfoColorShow, ControlKind::kSysButton, "View Layer", 40, 196, 14, 14},
    {kSpriteInfoColorExport, ControlKind::kSysButton, "Export as new picture", 56, 196, 14, 14},
    {kSpriteInfoAlphaView, ControlKind::kPictureView, "Alpha", 138, 122, 118, 70, 0, FrameKind::kSunken},
    {kSpriteInfoAlphaSave, ControlKind::kSysButton, "Save Layer", 138, 196, 14, 14},
    {kSpriteInfoAlphaCopy, ControlKind::kSysButton, "Copy Layer", 154, 196, 14, 14},
    {kSpriteInfoAlphaShow, ControlKind::kSysButton, "View Layer", 170, 196, 14, 14},
    {kSpriteInfoAlphaExport, ControlKind::kSysButton, "Export as new picture", 186, 196, 14, 14},
    {kSpriteInfoShapeColor, ControlKind::kColorWell, "Foreground Color", 210, 198, 20, 10},
    {kSpriteInfoShapeBackground, ControlKind::kColorWell, "Alpha Background", 234, 198, 20, 10},
    {1050, ControlKind::kLine, "", 8, 212, 248, 2},
    {kSpriteInfoHelp, ControlKind::kSysButton, "Help", 8, 216, 14, 14},
    {kSpriteInfoAbout, ControlKind::kSysButton, "About", 24, 216, 14, 14},
    {kSpriteInfoClose, ControlKind::kButton, "&Close", 206, 218, 50, 12},
    {kSpriteInfoX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Sprite Information", 264, 234, 0, "Ms Sans Serif", 8, kControls};

// Each set ties four buttons to one view; OnCommand tries the sets in turn to find the picture a
// button acts on.
const PicturePaneButtons kSpritePane{kSpriteInfoSpriteSave, kSpriteInfoSpriteCopy, kSpriteInfoSpriteShow,
                                     kSpriteInfoSpriteExport};
const PicturePaneButtons kColorPane{kSpriteInfoColorSave, kSpriteInfoColorCopy, kSpriteInfoColorShow,
                                    kSpriteInfoColorExport};
const PicturePaneButtons kAlphaPane{kSpriteInfoAlphaSave, kSpriteInfoAlphaCopy, kSpriteInfoAlphaShow,
                                    kSpriteInfoAlphaExport};
const DialogHelp kHelp{"book4.hlp", 31, "book4/spriteinfo.htm"};

// The option colours are held blue first while the well takes red first, hence the reversed
// indexes.
void SetWellBgr(CVyxColor* well, const std::array<uint8_t, 3>& bgr) { well->SetRGB(bgr[2], bgr[1], bgr[0]); }

}  // namespace

// An empty or negative size counts as 0, which also keeps a negative number from turning into a
// huge unsigned one. Both factors are widened before multiplying, so a large sprite cannot wrap at
// 32 bits. For example, 10 x 4 pixels with a stride of 32 give 32 x 4 + 10 x 4 = 168 bytes.
uint64_t SpriteMemorySize(uint32_t stride, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) +
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

CSpriteInfoDlg::CSpriteInfoDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CSpriteInfoDlg::~CSpriteInfoDlg() = default;

// The sprite must not be null, as it is used here without a check.
void CSpriteInfoDlg::Prepare(CSprite* sprite) {
  sprite_ = sprite;
  const uint8_t white[3] = {255, 255, 255};
  const uint8_t black[3] = {0, 0, 0};
  // White on black matches the colours OnInitDialog gives the two silhouette wells, so the first
  // silhouette needs no redraw there.
  RenderSpriteToPicture(&silhouette_, sprite_, white, black);
  // Only sets the size; DrawChecker fills in the pixels once the wells have their colours.
  checker_.Create(sprite_->GetWidth(), sprite_->GetHeight());
}

// Both pictures are released as soon as the modal loop ends, so a dialog object that lives on does
// not hold two pictures of the sprite's size. Another run makes them again in Prepare.
int CSpriteInfoDlg::Run(CSprite* sprite) {
  Prepare(sprite);
  const int code = DoModal();
  silhouette_.Clear();
  checker_.Clear();
  return code;
}

// Returns while the window is still open, so the pictures stay allocated for its views.
void CSpriteInfoDlg::Attach(CSprite* sprite) {
  Prepare(sprite);
  show();
}

// The pattern is laid down afresh before the sprite is drawn over it, which also wipes out the
// pixels of the previous drawing. The picture keeps its size and address, so the view only needs a
// repaint.
void CSpriteInfoDlg::DrawChecker() {
  FillCheckerPattern(&checker_, Item<CVyxColor>(this, kSpriteInfoChecker0), Item<CVyxColor>(this, kSpriteInfoChecker1));
  sprite_->Draw(&checker_, 0, 0);
  if (auto* view = Item<CVyxPicture>(this, kSpriteInfoSpriteView)) view->repaint();
}

// Draws the sprite's shape in the first well's colour on the second well's colour, in the same
// argument order as Prepare.
void CSpriteInfoDlg::DrawSilhouette() {
  uint8_t shape[3];
  uint8_t fill[3];
  Item<CVyxColor>(this, kSpriteInfoShapeColor)->GetColorBytes(shape);
  Item<CVyxColor>(this, kSpriteInfoShapeBackground)->GetColorBytes(fill);
  RenderSpriteToPicture(&silhouette_, sprite_, shape, fill);
  // The silhouette may have been re-created: the view takes it anew.
  Item<CVyxPicture>(this, kSpriteInfoAlphaView)->SetPicture(&silhouette_, 1, 1);
}

void CSpriteInfoDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(GetDlgItem(kSpriteInfoColorView), "Color");
  AddPanel(GetDlgItem(kSpriteInfoAlphaView), "Alpha");
  AddPanel(GetDlgItem(kSpriteInfoSpriteView), "Sprite");
  // The views get the addresses of the member pictures, so later drawing into the checker shows
  // after a repaint without setting it again.
  Item<CVyxPicture>(this, kSpriteInfoSpriteView)->SetPicture(&checker_, 1, 1);
  Item<CVyxPicture>(this, kSpriteInfoAlphaView)->SetPicture(&silhouette_, 1, 1);
  const int help[] = {kSpriteInfoHelp};
  SetPictureButtonKeys(*this, kSpritePane, help, kSpriteInfoAbout);
  SetPictureButtonKeys(*this, kColorPane, {}, 0);
  SetPictureButtonKeys(*this, kAlphaPane, {}, 0);
  // A sprite with children is a group and has no colour picture of its own to show, so its colour
  // view stays empty and the four buttons under it are disabled.
  const bool group = sprite_->GetChildCount() != 0;
  for (int id : {kSpriteInfoColorSave, kSpriteInfoColorCopy, kSpriteInfoColorShow, kSpriteInfoColorExport})
    GetDlgItem(id)->setEnabled(!group);
  Item<CVyxPicture>(this, kSpriteInfoColorView)->SetPicture(group ? nullptr : sprite_, 1, 1);
  const int width = sprite_->GetWidth();
  const int height = sprite_->GetHeight();
  Item<CVyxText>(this, kSpriteInfoWidth)->SetInt(width);
  Item<CVyxText>(this, kSpriteInfoHeight)->SetInt(height);
  const SpriteRect bounds = sprite_->GetBounds();
  Item<CVyxText>(this, kSpriteInfoPosition)->SetText(QString("( %1, %2 )").arg(bounds.left).arg(bounds.top));
  // A sprite may have no owner picture; the parent size is then shown as 0 by 0.
  const CPicture* owner = sprite_->GetOwner();
  Item<CVyxText>(this, kSpriteInfoParentWidth)->SetInt(owner != nullptr ? owner->GetWidth() : 0);
  Item<CVyxText>(this, kSpriteInfoParentHeight)->SetInt(owner != nullptr ? owner->GetHeight() : 0);
  Item<CVyxText>(this, kSpriteInfoMemory)
      ->SetText(QString::fromStdString(FormatByteSize(SpriteMemorySize(sprite_->GetStride(), width, height), false)));
  // The checker starts in the pattern colours of the applied options. Changing the wells here
  // affects this preview only and is not written back.
  const OptionsRecord& options = AppliedOptions();
  SetWellBgr(Item<CVyxColor>(this, kSpriteInfoChecker0), options.PatternColor0);
  SetWellBgr(Item<CVyxColor>(this, kSpriteInfoChecker1), options.PatternColor1);
  Item<CVyxColor>(this, kSpriteInfoShapeBackground)->SetRGB(0, 0, 0);
  Item<CVyxColor>(this, kSpriteInfoShapeColor)->SetRGB(255, 255, 255);
  // Has to follow the lines that set the checker wells, since it reads its two colours from them.
  DrawChecker();
  SetTitle("Orvex Ky - Sprite Information");
}

// Each pair of wells redraws only its own picture, so a new checker colour leaves the silhouette
// alone.
void CSpriteInfoDlg::OnValueChanged(QWidget* control) {
  switch (ControlId(control)) {
    case kSpriteInfoChecker0:
    case kSpriteInfoChecker1: DrawChecker(); break;
    case kSpriteInfoShapeColor:
    case kSpriteInfoShapeBackground: DrawSilhouette(); break;
    default: break;
  }
}

void CSpriteInfoDlg::OnCommand(int id) {
  // Asks the view for its picture at the time of the click, so a silhouette set again by
  // DrawSilhouette is picked up. For a group the colour view was given none.
  auto shown = [this](int view) { return Item<CVyxPicture>(this, view)->Picture(); };
  // The first set that takes the id ends the command; an id that none of them takes falls through
  // to the switch below.
  if (RunPaneButton(kSpritePane, id, shown(kSpriteInfoSpriteView)) ||
      RunPaneButton(kColorPane, id, shown(kSpriteInfoColorView)) ||
      RunPaneButton(kAlphaPane, id, shown(kSpriteInfoAlphaView)))
    return;
  switch (id) {
    case kSpriteInfoHelp: ShowDialogHelp(kHelp); break;
    case kSpriteInfoAbout: ShowAboutBox(); break;
    case kSpriteInfoClose:
    // Both ways of closing give the same end code, which Run passes on to its caller.
    case kSpriteInfoX: EndDialog(2); break;
    default: break;
  }
}
