/*
 * Lays out the dialog as a static control table, fills it once from a borrowed picture and routes
 * its button clicks. Run and Attach both store the picture and derive the grey alpha picture
 * before the window opens, because OnInitDialog reads both to fill the views and texts. OnCommand
 * then takes the pictures back from the two views and offers each click to the colour pane, the
 * alpha pane and lastly the dialog's own buttons. The caller keeps ownership of the picture, while
 * the dialog owns the alpha picture.
 */
#include "dialogs/picture_info_dlg.h"

#include "dialogs/dialog_services.h"
#include "engine/pixel_ops.h"
#include "picture/number_texts.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

// OnInitDialog looks controls up by these ids and casts them to a class that has to suit the kind
// given here, such as CVyxText for kText. The "---" texts stay visible when there is no picture.
// The alpha column is the colour column moved right by 110: view 158 to 268, last button 206 to
// 316.
const DialogControl kControls[] = {
    {1034, ControlKind::kText, "Width :", 20, 8, 60, 10, kStyleRight},
    {kPictureInfoWidth, ControlKind::kText, "---", 84, 8, 60, 10, kStyleLeft},
    {1035, ControlKind::kText, "Height :", 20, 20, 60, 10, kStyleRight},
    {kPictureInfoHeight, ControlKind::kText, "---", 84, 20, 60, 10, kStyleLeft},
    {1036, ControlKind::kText, "BPP :", 20, 32, 60, 10, kStyleRight},
    {kPictureInfoBits, ControlKind::kText, "---", 84, 32, 60, 10, kStyleLeft},
    {1038, ControlKind::kText, "Max # of colors :", 20, 44, 60, 10, kStyleRight},
    {kPictureInfoColors, ControlKind::kText, "---", 84, 44, 60, 10, kStyleLeft},
    {1041, ControlKind::kText, "Unpacked Size :", 20, 56, 60, 10, kStyleRight},
    {kPictureInfoSize, ControlKind::kText, "---", 84, 56, 60, 10, kStyleLeft},
    {1039, ControlKind::kText, "Type :", 20, 72, 40, 10, kStyleLeft},
    {kPictureInfoType, ControlKind::kEdit, "", 20, 82, 128, 12},
    {1040, ControlKind::kText, "File name :", 20, 98, 40, 10, kStyleLeft},
    {kPictureInfoPath, ControlKind::kEdit, "", 20, 108, 128, 12},
    {kPictureInfoColorView, ControlKind::kPictureView, "Picture", 158, 12, 100, 92, 0, FrameKind::kSunken},
    {kPictureInfoColorSave, ControlKind::kSysButton, "Save", 158, 108, 14, 14},
    {kPictureInfoColorCopy, ControlKind::kSysButton, "Copy", 174, 108, 14, 14},
    {kPictureInfoColorShow, ControlKind::kSysButton, "View", 190, 108, 14, 14},
    {kPictureInfoColorExport, ControlKind::kSysButton, "Export as new picture", 206, 108, 14, 14},
    {kPictureInfoAlphaView, ControlKind::kPictureView, "Alpha", 268, 12, 100, 92, 0, FrameKind::kSunken},
    {kPictureInfoAlphaSave, ControlKind::kSysButton, "Save", 268, 108, 14, 14},
    {kPictureInfoAlphaCopy, ControlKind::kSysButton, "Copy", 284, 108, 14, 14},
    {kPictureInfoAlphaShow, ControlKind::kSysButton, "View", 300, 108, 14, 14},
    {kPictureInfoAlphaExport, ControlKind::kSysButton, "Export as new picture", 316, 108, 14, 14},
    {kPictureInfoHelp, ControlKind::kSysButton, "Help", 20, 124, 14, 14},
    {kPictureInfoAbout, ControlKind::kSysButton, "About", 36, 124, 14, 14},
    {kPictureInfoClose, ControlKind::kButton, "&Close", 98, 126, 50, 12},
    {kPictureInfoX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Picture Information", 376, 140, 0, "Ms Sans Serif", 8, kControls};

// Each pane's ids are grouped once and used twice, for the button keys in OnInitDialog and for the
// clicks in OnCommand, so a button added to a pane has to be known to both.
const PicturePaneButtons kColorPane{kPictureInfoColorSave, kPictureInfoColorCopy, kPictureInfoColorShow,
                                    kPictureInfoColorExport};
const PicturePaneButtons kAlphaPane{kPictureInfoAlphaSave, kPictureInfoAlphaCopy, kPictureInfoAlphaShow,
                                    kPictureInfoAlphaExport};
const DialogHelp kHelp{"book5.hlp", 34, "book5/imageinfo.htm"};

}  // namespace

// Width is widened first, so the whole product is 64-bit. Dividing last keeps depths below 8 bits
// right: 10 x 10 at 1 bit gives 100 / 8 = 12, truncated. Row padding is not counted.
int64_t UnpackedPictureSize(int width, int height, int bits) {
  return static_cast<int64_t>(width) * height * bits / 8;
}

// 8 bits give 256, and 32 bits give 16777216, the same as 24. A depth of 0 or less gives 1, which
// also keeps a negative count out of the shift.
int64_t PossibleColorCount(int bits) {
  if (bits <= 0) return 1;
  return int64_t{1} << (bits < 24 ? bits : 24);
}

CPictureInfoDlg::CPictureInfoDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

// Replaces the previous alpha picture. With no source picture the new one stays empty, which
// OnInitDialog detects through HasPixels.
void CPictureInfoDlg::MakeAlphaPicture() {
  alpha_ = std::make_unique<CPicture>();
  if (picture_ != nullptr) AlphaToGrayPicture(alpha_.get(), picture_);
}

// The alpha picture has to exist before DoModal and outlast it, since the alpha view is given a
// bare pointer to it. Afterwards AlphaPicture() returns null.
void CPictureInfoDlg::Run(CPicture* picture) {
  picture_ = picture;
  MakeAlphaPicture();
  DoModal();
  alpha_.reset();
}

// show() returns at once, so the alpha picture is kept here instead of being released. The
// caller's picture must stay alive as long as the dialog uses it.
void CPictureInfoDlg::Attach(CPicture* picture) {
  picture_ = picture;
  MakeAlphaPicture();
  show();
}

void CPictureInfoDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // An alpha picture without pixels is passed on as null, so the view is not given an empty
  // picture.
  CPicture* alpha = alpha_ && alpha_->HasPixels() ? alpha_.get() : nullptr;
  Item<CVyxPicture>(this, kPictureInfoColorView)->SetPicture(picture_, 1, 1);
  Item<CVyxPicture>(this, kPictureInfoAlphaView)->SetPicture(alpha, 1, 1);
  AddPanel(GetDlgItem(kPictureInfoColorView), "Color");
  AddPanel(GetDlgItem(kPictureInfoAlphaView), "Alpha");
  const int help[] = {kPictureInfoHelp};
  SetPictureButtonKeys(*this, kColorPane, help, kPictureInfoAbout);
  // Help and About belong to the whole dialog and are handed over with the colour pane, so this
  // call passes none.
  SetPictureButtonKeys(*this, kAlphaPane, {}, 0);
  if (picture_ != nullptr) {
    const int bits = picture_->GetBitCount();
    Item<CVyxText>(this, kPictureInfoWidth)->SetInt(picture_->GetWidth());
    Item<CVyxText>(this, kPictureInfoHeight)->SetInt(picture_->GetHeight());
    Item<CVyxText>(this, kPictureInfoBits)->SetInt(bits);
    Item<CVyxText>(this, kPictureInfoColors)->SetText(QString::number(PossibleColorCount(bits)));
    Item<CVyxEdit>(this, kPictureInfoPath)->SetText(QString::fromStdString(picture_->GetFilePath()));
    Item<CVyxEdit>(this, kPictureInfoType)->SetText(QString::fromStdString(picture_->GetFormatName()));
    // A negative size is shown as 0, because the cast to unsigned would turn it into a huge
    // number.
    const int64_t size = UnpackedPictureSize(picture_->GetWidth(), picture_->GetHeight(), bits);
    Item<CVyxText>(this, kPictureInfoSize)
        ->SetText(QString::fromStdString(FormatByteSize(static_cast<uint64_t>(size < 0 ? 0 : size), false)));
  }
  // Done outside the picture test, so both edits are read-only even when they stay empty.
  for (int id : {kPictureInfoPath, kPictureInfoType}) Item<CVyxEdit>(this, id)->setReadOnly(true);
  SetTitle("Orvex Ky - Picture Information");
}

void CPictureInfoDlg::OnCommand(int id) {
  CPicture* colour = Item<CVyxPicture>(this, kPictureInfoColorView)->Picture();
  CPicture* alpha = Item<CVyxPicture>(this, kPictureInfoAlphaView)->Picture();
  // The alpha pane is asked only when the colour pane did not handle the id, and the switch is
  // reached only when neither did.
  if (RunPaneButton(kColorPane, id, colour) || RunPaneButton(kAlphaPane, id, alpha)) return;
  switch (id) {
    case kPictureInfoHelp: ShowDialogHelp(kHelp); break;
    case kPictureInfoAbout: ShowAboutBox(); break;
    case kPictureInfoClose:
    case kPictureInfoX: EndDialog(2); break;
    default: break;
  }
}
