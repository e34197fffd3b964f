/*
 * Lays out four saver option dialogs as static control tables and moves their values in and out.
 * Each class fills its controls in OnInitDialog and collects them in OnOk, while Run shows the
 * dialog and reports how it ended. For BMP, TGA and JPEG the module settings carry the values
 * between OnOk and Run, so they also become the next opening's choices. The TIFF dialog works
 * through pointers that Run stores before showing it, and nothing is kept in the settings.
 */
#include "modules/portolan/portolan_dialogs.h"

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/portolan/portolan_commands.h"
#include "picture/picture.h"
#include "vyx/check_box.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";

// The side caption takes the left 20 units; Help sits under Cancel.
#define PORTOLAN_COMMON_CONTROLS(x)                                    \
  {kPortolanHelp, ControlKind::kSysButton, "Help", x, 44, 42, 14},     \
  {kPortolanClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12}
// Four hidden one-unit lines with consecutive ids from kPortolanLine1, 1048 to 1051; other
// controls must stay clear of that range.
#define PORTOLAN_HIDDEN_LINES                                                  \
  {kPortolanLine1, ControlKind::kLine, "", 0, 0, 1, 1, kStyleHidden},          \
  {kPortolanLine1 + 1, ControlKind::kLine, "", 0, 0, 1, 1, kStyleHidden},      \
  {kPortolanLine1 + 2, ControlKind::kLine, "", 0, 0, 1, 1, kStyleHidden},      \
  {kPortolanLine1 + 3, ControlKind::kLine, "", 0, 0, 1, 1, kStyleHidden}

// The numbers are x, y, width and height in dialog units. In each set of radio buttons kStyleGroup
// sits on the first choice and on the first control after the last, so a new choice belongs
// between those two.
const DialogControl kBmpControls[] = {
    {kBmpDepthGroup, ControlKind::kGroupBox, "Depth", 26, 4, 92, 40},
    {kBmp24, ControlKind::kRadio, "24 Bits ( 16M colors )", 32, 14, 84, 10, kStyleGroup},
    {kBmp8, ControlKind::kRadio, "8 Bits ( 256 colors )", 32, 28, 84, 10},
    {kBmpCompress, ControlKind::kCheckBox, "Compress RLE", 32, 50, 84, 10, kStyleGroup},
    {kBmpOk, ControlKind::kButton, "&OK", 124, 8, 42, 14, kStyleGroup},
    {kBmpCancel, ControlKind::kButton, "&Cancel", 124, 26, 42, 14},
    PORTOLAN_COMMON_CONTROLS(124),
};
// In all four templates the width is the button column's x plus the 42-unit buttons and a 6-unit
// margin, here 124 + 42 + 6 = 172. Moving the column means changing the width and the x given to
// PORTOLAN_COMMON_CONTROLS with it.
const DialogTemplate kBmpTemplate{"Portolan - BMP Options", 172, 68, 0, kFont, 8, kBmpControls};

// Both group boxes end at 26 + 142 = 168, six units before the buttons at 174.
const DialogControl kTgaControls[] = {
    {kTgaDepthGroup, ControlKind::kGroupBox, "Depth", 26, 4, 142, 40},
    {kTga24, ControlKind::kRadio, "24 Bits ( 16M Colors )", 32, 14, 134, 10, kStyleGroup},
    {kTga32, ControlKind::kRadio, "32 Bits ( Color Map + Alpha Channel )", 32, 28, 134, 10},
    {kTgaOrientationGroup, ControlKind::kGroupBox, "Orientation", 26, 48, 142, 40, kStyleGroup},
    {kTgaTopBottom, ControlKind::kRadio, "Top - Bottom", 32, 58, 120, 10, kStyleGroup},
    {kTgaBottomTop, ControlKind::kRadio, "Bottom - Top", 32, 72, 120, 10},
    {kTgaOk, ControlKind::kButton, "&OK", 174, 8, 42, 14, kStyleGroup},
    {kTgaCancel, ControlKind::kButton, "&Cancel", 174, 26, 42, 14},
    PORTOLAN_HIDDEN_LINES,
    PORTOLAN_COMMON_CONTROLS(174),
};
const DialogTemplate kTgaTemplate{"Portolan - TGA Options", 222, 96, 0, kFont, 8, kTgaControls};

// The spin button touches its edit field: the field starts at 66 and is 36 wide, so the spin
// stands at 102. The TIFF strip count is laid out the same way, 96 + 28 = 124.
const DialogControl kJpegControls[] = {
    {kJpegLabel, ControlKind::kText, "Quality", 26, 10, 40, 10, kStyleLeft},
    {kJpegQuality, ControlKind::kEdit, "", 66, 8, 36, 12},
    {kJpegSpin, ControlKind::kSpin, "", 102, 8, 10, 12},
    {kJpegOk, ControlKind::kButton, "&OK", 124, 8, 42, 14, kStyleGroup},
    {kJpegCancel, ControlKind::kButton, "&Cancel", 124, 26, 42, 14},
    PORTOLAN_COMMON_CONTROLS(124),
};
const DialogTemplate kJpegTemplate{"Portolan - JPEG Options", 172, 64, 0, kFont, 8, kJpegControls};

// The depth group is as wide as its longest choice, "32 Bits (16M Colors + Alpha Channel)".
const DialogControl kTiffControls[] = {
    {kTiffColorGroup, ControlKind::kGroupBox, "Color Depth", 26, 4, 146, 52},
    {kTiff8, ControlKind::kRadio, "8 Bits (256 colors)", 32, 14, 138, 10, kStyleGroup},
    {kTiff24, ControlKind::kRadio, "24 Bits (16M Colors)", 32, 28, 138, 10},
    {kTiff32, ControlKind::kRadio, "32 Bits (16M Colors + Alpha Channel)", 32, 42, 138, 10},
    {kTiffAdvancedGroup, ControlKind::kGroupBox, "Advanced Options", 26, 60, 146, 86, kStyleGroup},
    {kTiffOrderGroup, ControlKind::kGroupBox, "Byte Order", 32, 70, 134, 36},
    {kTiffIntel, ControlKind::kRadio, "Intel", 38, 80, 80, 10, kStyleGroup},
    {kTiffMotorola, ControlKind::kRadio, "Motorola", 38, 92, 80, 10},
    {kJpegLabel, ControlKind::kText, "Number of strips :", 32, 114, 62, 10, kStyleLeft | kStyleGroup},
    {kTiffStrips, ControlKind::kEdit, "", 96, 112, 28, 12},
    {kTiffStripsSpin, ControlKind::kSpin, "", 124, 112, 10, 12},
    {kTiffCompress, ControlKind::kCheckBox, "RLE Compress", 32, 130, 100, 10},
    {kTiffOk, ControlKind::kButton, "&OK", 178, 8, 42, 14, kStyleGroup},
    {kTiffCancel, ControlKind::kButton, "&Cancel", 178, 26, 42, 14},
    PORTOLAN_HIDDEN_LINES,
    PORTOLAN_COMMON_CONTROLS(178),
};
// The height follows the advanced group, which ends at 60 + 86 = 146, plus a 6-unit margin.
const DialogTemplate kTiffTemplate{"Portolan - TIFF Options", 226, 152, 0, kFont, 8, kTiffControls};

#undef PORTOLAN_HIDDEN_LINES
#undef PORTOLAN_COMMON_CONTROLS

}  // namespace

// The dialogs share the close and help ids and the help file; only the OK and Cancel ids, the help
// topic and the help page differ.
CPortolanOptionsDlg::CPortolanOptionsDlg(const DialogTemplate* dialogTemplate, int okId, int cancelId,
                                         int helpTopic, const char* helpPage)
    : CModuleDialog(dialogTemplate, {okId, cancelId, kPortolanClose, kPortolanHelp}, kPortolanHelpFile, helpTopic,
                    helpPage) {}

// ---- BMP ----

CBmpOptionsDlg::CBmpOptionsDlg() : CPortolanOptionsDlg(&kBmpTemplate, kBmpOk, kBmpCancel, 17, "plug-ins/portolan/bmp.htm") {}

// A stored depth other than 8 shows as 24 bits. The compress box gets its stored tick even while
// disabled, so the choice is still there when the user turns to 8 bits.
void CBmpOptionsDlg::OnInitDialog() {
  CPortolanOptionsDlg::OnInitDialog();
  const bool eight = ReadModuleSettingInt("BMP", "BPP", 24) == 8;
  Check(eight ? kBmp8 : kBmp24, 1);
  static_cast<CVyxCheckBox*>(GetDlgItem(kBmpCompress))->EnableWindow(eight);
  Check(kBmpCompress, ReadModuleSettingInt("BMP", "Compress", 0) ? 1 : 0);
}

void CBmpOptionsDlg::OnCommand(int id) {
  // Only the two depth buttons change the box, and only whether it is enabled, not its tick. Every
  // id still goes on to the base class.
  if (id == kBmp24 || id == kBmp8) static_cast<CVyxCheckBox*>(GetDlgItem(kBmpCompress))->EnableWindow(id == kBmp8);
  CPortolanOptionsDlg::OnCommand(id);
}

// The tick is stored even while the box is disabled, so Run can give a depth of 24 together with
// compress 1.
void CBmpOptionsDlg::OnOk() {
  WriteModuleSettingInt("BMP", "BPP", Checked(kBmp8) ? 8 : 24);
  WriteModuleSettingInt("BMP", "Compress", Checked(kBmpCompress));
}

// The outputs are written only after OK, from the settings OnOk has just stored; after a cancel
// they keep the caller's values.
int CBmpOptionsDlg::Run(int* bpp, int* compress) {
  if (DoModal() != 1) return 0;
  *bpp = ReadModuleSettingInt("BMP", "BPP", 24);
  *compress = ReadModuleSettingInt("BMP", "Compress", 0);
  return 1;
}

// ---- TGA ----

CTgaOptionsDlg::CTgaOptionsDlg() : CPortolanOptionsDlg(&kTgaTemplate, kTgaOk, kTgaCancel, 16, "plug-ins/portolan/tga.htm") {}

// A depth other than 32 selects 24 bits, and an orientation other than 0 selects bottom to top.
void CTgaOptionsDlg::OnInitDialog() {
  CPortolanOptionsDlg::OnInitDialog();
  Check(ReadModuleSettingInt("TGA", "Depth", 24) == 32 ? kTga32 : kTga24, 1);
  Check(ReadModuleSettingInt("TGA", "Orientation", 0) == 0 ? kTgaTopBottom : kTgaBottomTop, 1);
}

void CTgaOptionsDlg::OnOk() {
  // With neither depth button checked, the stored depth is left as it was.
  if (Checked(kTga24))
    WriteModuleSettingInt("TGA", "Depth", 24);
  else if (Checked(kTga32))
    WriteModuleSettingInt("TGA", "Depth", 32);
  WriteModuleSettingInt("TGA", "Orientation", Checked(kTgaTopBottom) ? 0 : 1);
}

// The dialog has no control for compression, so that output is whatever the module setting holds,
// or 0 when there is none.
int CTgaOptionsDlg::Run(int* depth, int* compress, int* orientation) {
  if (DoModal() != 1) return 0;
  *depth = ReadModuleSettingInt("TGA", "Depth", 8);
  *orientation = ReadModuleSettingInt("TGA", "Orientation", 0);
  *compress = ReadModuleSettingInt("TGA", "Compress", 0);
  return 1;
}

// ---- JPEG ----

CJpegOptionsDlg::CJpegOptionsDlg()
    : CPortolanOptionsDlg(&kJpegTemplate, kJpegOk, kJpegCancel, 20, "plug-ins/portolan/jpeg.htm") {}

void CJpegOptionsDlg::OnInitDialog() {
  CPortolanOptionsDlg::OnInitDialog();
  // A stored value outside 0 to 100 is shown as 80. A typed 250 is therefore stored and returned
  // by Run as 250, yet the next opening starts from 80 again.
  int quality = ReadModuleSettingInt("JPEG", "Quality", 80);
  if (quality < 0 || quality > 100) quality = 80;
  // The spin button is bound to 0 to 100 first; the wider typing range must be set after this call
  // to stay in force.
  BindNumberEdit(this, kJpegQuality, kJpegSpin, 0, 100, quality);
  // A typed quality is stored as typed (up to five digits); the writer holds it to 0..100.
  static_cast<CVyxEdit*>(GetDlgItem(kJpegQuality))->SetRange(0, 99999);
}

void CJpegOptionsDlg::OnOk() { WriteModuleSettingInt("JPEG", "Quality", EditValue(this, kJpegQuality)); }

int CJpegOptionsDlg::Run(int* quality) {
  if (DoModal() != 1) return 0;
  *quality = ReadModuleSettingInt("JPEG", "Quality", 80);
  return 1;
}

// ---- TIFF ----

CTiffOptionsDlg::CTiffOptionsDlg()
    : CPortolanOptionsDlg(&kTiffTemplate, kTiffOk, kTiffCancel, 22, "plug-ins/portolan/tiff.htm") {}

// Reads the caller's values through the stored pointers, so the strip, compress and byte-order
// pointers must not be null. The picture may be: the strip limit is then 0 instead of the
// picture's height, and the depth starts at 24 bits.
void CTiffOptionsDlg::OnInitDialog() {
  CPortolanOptionsDlg::OnInitDialog();
  BindNumberEdit(this, kTiffStrips, kTiffStripsSpin, 0, picture_ ? picture_->GetHeight() : 0, *nStrip_);
  static_cast<CVyxEdit*>(GetDlgItem(kTiffStrips))->SetInt(*nStrip_);
  Check(*bIntel_ ? kTiffIntel : kTiffMotorola, 1);
  Check(kTiffCompress, *bCompress_ ? 1 : 0);
  // The starting depth comes from the picture, not from the caller's colour mode: 32 bits when its
  // alpha is not fully opaque, otherwise 24.
  Check(picture_ == nullptr || IsPictureOpaque(picture_) ? kTiff24 : kTiff32, 1);
}

// The colour mode is a code, not a depth: 3 for 8 bits, 2 for 24 bits and 5 for 32 bits. This is
// the only place that writes the caller's values, so a cancel leaves them alone.
void CTiffOptionsDlg::OnOk() {
  *nStrip_ = static_cast<uint16_t>(EditValue(this, kTiffStrips));
  *bCompress_ = Checked(kTiffCompress);
  *colorMode_ = Checked(kTiff8) ? 3 : Checked(kTiff24) ? 2 : 5;
  *bIntel_ = Checked(kTiffIntel) ? 1 : 0;
}

// The pointers must be stored before DoModal, since OnInitDialog reads through them, and must stay
// valid until it returns. Unlike the other Run methods this one passes on the end code, so a
// cancel is 2 and callers must compare with 1 rather than test for nonzero.
int CTiffOptionsDlg::Run(uint16_t* nStrip, int* bCompress, uint16_t* colorMode, int* bIntel, CPicture* picture) {
  nStrip_ = nStrip;
  bCompress_ = bCompress;
  colorMode_ = colorMode;
  bIntel_ = bIntel;
  picture_ = picture;
  return DoModal();
}
