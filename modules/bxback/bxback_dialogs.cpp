/*
 * Builds the four settings dialogs of the background generators from control tables and moves
 * values between controls and the caller's settings. Each Run stores the caller's pointers and
 * starts the modal loop; OnInitDialog then fills the controls, and OnOk writes the results back
 * through those pointers. The random and gradient dialogs load and save their values as module
 * settings, while the checkerboard and square gradient dialogs start from what the caller passes.
 * The two gradient dialogs also render into a preview picture whenever a control that affects the
 * image changes.
 */
#include "modules/bxback/bxback_dialogs.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_preview.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";
constexpr const char* kHelpFile = "bxback.hlp";
// For labels and group boxes that the dialog code never looks up. A control that is read, filled
// or enabled later needs a real id, as the gradient's angle label has.
constexpr int kNoId = -1;

// The width and height block shared by three of the tables; the gradient table spells out the same
// rows itself. Each spin starts where its edit ends: 76 + 36 = 112.
#define BX_SIZE_CONTROLS(group, widthText, heightText)                                          \
  {kNoId, ControlKind::kGroupBox, group, 26, 4, 120, 44},                                        \
  {kNoId, ControlKind::kText, widthText, 32, 16, 40, 10, kStyleLeft},                            \
  {kBxWidth, ControlKind::kEdit, "", 76, 14, 36, 12},                                            \
  {kBxWidthSpin, ControlKind::kSpin, "", 112, 14, 10, 12},                                       \
  {kNoId, ControlKind::kText, heightText, 32, 30, 40, 10, kStyleLeft},                           \
  {kBxHeight, ControlKind::kEdit, "", 76, 28, 36, 12},                                           \
  {kBxHeightSpin, ControlKind::kSpin, "", 112, 28, 10, 12}
// The x value is the left edge of the button column. The ok, cancel and close ids must be the ones
// the dialog's constructor hands to CBxBackDlg, while the help id is the same for all four
// dialogs.
#define BX_BUTTONS(x, ok, cancel, close)                                   \
  {ok, ControlKind::kButton, "&OK", x, 8, 42, 14, kStyleGroup},            \
  {cancel, ControlKind::kButton, "&Cancel", x, 26, 42, 14},                \
  {kBxHelp, ControlKind::kSysButton, "Help", x, 44, 42, 14},               \
  {close, ControlKind::kCaptionButton, "X", 4, 4, 16, 12}

// OnInitDialog and OnOk look these controls up by id, so a row may be moved freely but its id must
// stay in step with both methods.
const DialogControl kRandomControls[] = {
    BX_SIZE_CONTROLS("Dimensions", "Width", "Height"),
    {kNoId, ControlKind::kGroupBox, "Option", 26, 52, 120, 28},
    {kNoId, ControlKind::kText, "Random seed", 32, 64, 44, 10, kStyleLeft},
    {kRandomSeed, ControlKind::kEdit, "", 82, 62, 36, 12},
    {kRandomSeedSpin, ControlKind::kSpin, "", 118, 62, 10, 12},
    {kNoId, ControlKind::kGroupBox, "Apply to", 152, 4, 60, 76},
    {kRandomGray, ControlKind::kCheckBox, "Gray", 158, 14, 50, 10},
    {kRandomRed, ControlKind::kCheckBox, "Red", 158, 26, 50, 10},
    {kRandomGreen, ControlKind::kCheckBox, "Green", 158, 38, 50, 10},
    {kRandomBlue, ControlKind::kCheckBox, "Blue", 158, 50, 50, 10},
    {kRandomAlpha, ControlKind::kCheckBox, "Alpha", 158, 62, 50, 10},
    BX_BUTTONS(218, kBxOk, kBxCancel, kBxClose),
};
const DialogTemplate kRandomTemplate{"Brelix Background - Random", 266, 86, 0, kFont, 8, kRandomControls};

// The "Pixels" labels start at 124, just past the size spins, which end at 112 + 10 = 122.
const DialogControl kCheckerboardControls[] = {
    BX_SIZE_CONTROLS("Picture dimensions", "Width :", "Height :"),
    {kNoId, ControlKind::kText, "Pixels", 124, 16, 20, 10, kStyleLeft},
    {kNoId, ControlKind::kText, "Pixels", 124, 30, 20, 10, kStyleLeft},
    {kNoId, ControlKind::kGroupBox, "Checkerboard Effect", 26, 52, 120, 72},
    {kNoId, ControlKind::kText, "Bloc Width :", 32, 64, 44, 10, kStyleLeft},
    {kCheckerBlocWidth, ControlKind::kEdit, "", 76, 62, 36, 12},
    {kCheckerBlocWidthSpin, ControlKind::kSpin, "", 112, 62, 10, 12},
    {kNoId, ControlKind::kText, "Bloc Height :", 32, 78, 44, 10, kStyleLeft},
    {kCheckerBlocHeight, ControlKind::kEdit, "", 76, 76, 36, 12},
    {kCheckerBlocHeightSpin, ControlKind::kSpin, "", 112, 76, 10, 12},
    {kNoId, ControlKind::kText, "Color #0 :", 32, 94, 44, 10, kStyleLeft},
    {kCheckerColor0, ControlKind::kColorWell, "", 76, 92, 46, 12},
    {kNoId, ControlKind::kText, "Color #1 :", 32, 108, 44, 10, kStyleLeft},
    {kCheckerColor1, ControlKind::kColorWell, "", 76, 106, 46, 12},
    BX_BUTTONS(152, kBxOk, kBxCancel, kBxClose),
};
const DialogTemplate kCheckerboardTemplate{"Brelix Background - Checkerboard", 200, 130, 0, kFont, 8,
                                           kCheckerboardControls};

// The wells stand round the preview at the corners they colour, clockwise from the top left: 0 and
// 1 above, 2 at the bottom right, 3 at the bottom left.
const DialogControl kSquareControls[] = {
    BX_SIZE_CONTROLS("Picture dimensions", "Width :", "Height :"),
    {kNoId, ControlKind::kGroupBox, "Gradient", 26, 52, 170, 112},
    {kNoId, ControlKind::kText, "Type :", 32, 64, 24, 10, kStyleLeft},
    {kSquareType, ControlKind::kCombo, "", 60, 62, 130, 120},
    {kNoId, ControlKind::kText, "0", 32, 80, 20, 10, kStyleCenter},
    {kSquareWell0, ControlKind::kColorWell, "", 32, 90, 20, 12},
    {kNoId, ControlKind::kText, "1", 170, 80, 20, 10, kStyleCenter},
    {kSquareWell1, ControlKind::kColorWell, "", 170, 90, 20, 12},
    {kSquarePreview, ControlKind::kPicturePreview, "", 56, 80, 110, 78, 0, FrameKind::kSunken},
    {kSquareWell3, ControlKind::kColorWell, "", 32, 136, 20, 12},
    {kNoId, ControlKind::kText, "3", 32, 150, 20, 10, kStyleCenter},
    {kSquareWell2, ControlKind::kColorWell, "", 170, 136, 20, 12},
    {kNoId, ControlKind::kText, "2", 170, 150, 20, 10, kStyleCenter},
    BX_BUTTONS(202, kBxOk, kBxCancel, kBxClose),
};
const DialogTemplate kSquareTemplate{"Brelix Background - Square Gradient", 250, 170, 0, kFont, 8,
                                     kSquareControls};

// Colour edits of the gradient dialog: red, green, blue edit and spin ids for colours 1 and 2.
constexpr int kGradientEdits[2][3] = {{1007, 1008, 1009}, {1010, 1011, 1012}};
// Both arrays are indexed by colour, then by channel with red first, so [1][0] is the red control
// of colour 2. The spin ids have gaps and cannot be computed from the edit ids.
constexpr int kGradientSpins[2][3] = {{1018, 1024, 1025}, {1026, 1028, 1029}};

// The colour rows repeat the ids of kGradientEdits and kGradientSpins as plain numbers. A change
// in one place must be made in the other, or the lookups by id miss the control.
const DialogControl kGradientControls[] = {
    {kNoId, ControlKind::kGroupBox, "Dimensions", 26, 4, 120, 44},
    {kNoId, ControlKind::kText, "Width", 32, 16, 40, 10, kStyleLeft},
    {kBxWidth, ControlKind::kEdit, "", 76, 14, 36, 12},
    {kBxWidthSpin, ControlKind::kSpin, "", 112, 14, 10, 12},
    {kNoId, ControlKind::kText, "Height", 32, 30, 40, 10, kStyleLeft},
    {kBxHeight, ControlKind::kEdit, "", 76, 28, 36, 12},
    {kBxHeightSpin, ControlKind::kSpin, "", 112, 28, 10, 12},
    {kNoId, ControlKind::kGroupBox, "Options", 26, 52, 206, 114},
    {kNoId, ControlKind::kText, "Type", 32, 64, 30, 10, kStyleLeft},
    {kGradientType, ControlKind::kCombo, "", 66, 62, 160, 120},
    {kNoId, ControlKind::kText, "Color #1", 32, 80, 34, 10, kStyleLeft},
    {1007, ControlKind::kEdit, "", 66, 78, 26, 12},
    {1018, ControlKind::kSpin, "", 92, 78, 10, 12},
    {1008, ControlKind::kEdit, "", 106, 78, 26, 12},
    {1024, ControlKind::kSpin, "", 132, 78, 10, 12},
    {1009, ControlKind::kEdit, "", 146, 78, 26, 12},
    {1025, ControlKind::kSpin, "", 172, 78, 10, 12},
    {kGradientWell1, ControlKind::kColorWell, "", 188, 78, 38, 12},
    {kNoId, ControlKind::kText, "Color #2", 32, 96, 34, 10, kStyleLeft},
    {1010, ControlKind::kEdit, "", 66, 94, 26, 12},
    {1026, ControlKind::kSpin, "", 92, 94, 10, 12},
    {1011, ControlKind::kEdit, "", 106, 94, 26, 12},
    {1028, ControlKind::kSpin, "", 132, 94, 10, 12},
    {1012, ControlKind::kEdit, "", 146, 94, 26, 12},
    {1029, ControlKind::kSpin, "", 172, 94, 10, 12},
    {kGradientWell2, ControlKind::kColorWell, "", 188, 94, 38, 12},
    {kGradientSwap, ControlKind::kCheckBox, "Swap Colors", 32, 112, 90, 10},
    {kGradientAngleLabel, ControlKind::kText, "Angle", 32, 130, 30, 10, kStyleLeft},
    {kGradientAngle, ControlKind::kEdit, "", 66, 128, 30, 12},
    {kGradientAngleSpin, ControlKind::kSpin, "", 96, 128, 10, 12},
    {kNoId, ControlKind::kText, "\xC2\xB0", 108, 130, 8, 10, kStyleLeft},
    {kGradientTwm, ControlKind::kCheckBox, "Enable TWM", 32, 148, 90, 10},
    {kNoId, ControlKind::kGroupBox, "Preview", 238, 4, 108, 108},
    {kGradientPreview, ControlKind::kPicturePreview, "", 242, 14, 100, 94, 0, FrameKind::kSunken},
    BX_BUTTONS(352, kGradientOk, kGradientCancel, kBxClose),
};
const DialogTemplate kGradientTemplate{"Brelix Background - Gradient", 400, 172, 0, kFont, 8, kGradientControls};

#undef BX_BUTTONS
#undef BX_SIZE_CONTROLS

// One entry of the gradient type list: the text shown, the bitmap beside it and the fill type
// handed to the engine.
struct GradientItem {
  const char* text;
  // Given to AddBitmap, whose result, not this number, goes into the item's value.
  int bitmap;
  // Travels in the item's value and comes back through GetItemValue or GetCurValue.
  int fillType;
};
// The list position is not the fill type: the values jump from 5 to 9, so "Rectangle gradient" is
// row 6 but type 9. Selecting and reading therefore go by value and never by row.
const GradientItem kGradientItems[] = {
    {"Solid Color", 140, 0},
    {"Horizontal gradient", 142, 1},
    {"Vertical gradient", 143, 2},
    {"Radial gradient", 141, 3},
    {"Horizontal cylinder gradient", 145, 4},
    {"Vertical cylinder gradient", 144, 5},
    {"Rectangle gradient", 150, 9},
    {"Linear gradient", 149, 10},
    {"Cylinder gradient (free angle)", 146, 11},
    {"Left top corner", 147, 12},
    {"Left bottom corner", 148, 13},
    {"Right top corner", 152, 14},
    {"Right bottom corner", 151, 15},
};

// The cast is unchecked, so the id must belong to an edit control of this dialog.
CVyxEdit* Edit(const CVyxWindow* dialog, int id) { return static_cast<CVyxEdit*>(dialog->GetDlgItem(id)); }

// Reads a colour stored as three settings named with the prefix before and the suffix after the channel.
void ReadColorSettings(const char* section, const char* red, const char* green, const char* blue, uint8_t* bgr) {
  // The bytes already in bgr serve as the fallback values, so the caller must fill them first. The
  // cast keeps the low byte: a stored 300 becomes 44.
  bgr[2] = static_cast<uint8_t>(ReadModuleSettingInt(section, red, bgr[2]));
  bgr[1] = static_cast<uint8_t>(ReadModuleSettingInt(section, green, bgr[1]));
  bgr[0] = static_cast<uint8_t>(ReadModuleSettingInt(section, blue, bgr[0]));
}

// Sizes past the largest picture may be typed: the generator's size check refuses them rather than
// having them held to the spin's range.
void TakeTypedSizes(CVyxWindow* dialog) {
  // Called after BindNumberEdit has bound both size edits with the narrower limit, so that this
  // wider range is the one that stays on them.
  for (int id : {kBxWidth, kBxHeight}) static_cast<CVyxEdit*>(dialog->GetDlgItem(id))->SetRange(0, 99999);
}

}  // namespace

// ---- Common part ----

CBxBackDlg::CBxBackDlg(const DialogTemplate* dialogTemplate, int okId, int cancelId, int closeId, int helpTopic,
                       const char* helpPage)
    : CModuleDialog(dialogTemplate, {okId, cancelId, closeId, kBxHelp}, kHelpFile, helpTopic, helpPage) {}

// The array is blue, green, red but SetRGB takes red first, hence the reversed indices: {255, 0,
// 0} is passed on as 0, 0, 255, which is blue.
void CBxBackDlg::SetWellColor(int id, const uint8_t* bgr) {
  static_cast<CVyxColor*>(GetDlgItem(id))->SetRGB(bgr[2], bgr[1], bgr[0]);
}

// Fills three bytes in the order the renderers use, blue first, so no swap is needed here as it is
// in SetWellColor.
void CBxBackDlg::GetWellColor(int id, uint8_t* bgr) const {
  static_cast<CVyxColor*>(GetDlgItem(id))->GetColorBytes(bgr);
}

// ---- Random ----

CRandomDlg::CRandomDlg()
    : CBxBackDlg(&kRandomTemplate, kBxOk, kBxCancel, kBxClose, 3, "plug-ins/background/random.htm") {}

// Starts from the module settings and not from the caller's struct, which this dialog only writes,
// in OnOk.
void CRandomDlg::OnInitDialog() {
  CBxBackDlg::OnInitDialog();
  // A default-constructed struct supplies the fallback for each setting, so the defaults live in
  // one place.
  const RandomSettings defaults;
  // The lower limit is 1 at binding, but TakeTypedSizes then widens the edit to 0..99999, so OnOk
  // can receive sizes outside the bound range.
  BindNumberEdit(this, kBxWidth, kBxWidthSpin, 1, kMaxPictureSide, ReadModuleSettingInt("Random", "Width", defaults.width));
  BindNumberEdit(this, kBxHeight, kBxHeightSpin, 1, kMaxPictureSide,
                 ReadModuleSettingInt("Random", "Height", defaults.height));
  TakeTypedSizes(this);
  BindNumberEdit(this, kRandomSeed, kRandomSeedSpin, 0, 32767, ReadModuleSettingInt("Random", "Seed", defaults.seed));
  Check(kRandomGray, ReadModuleSettingInt("Random", "bGray", defaults.gray));
  Check(kRandomRed, ReadModuleSettingInt("Random", "bRed", defaults.red));
  Check(kRandomGreen, ReadModuleSettingInt("Random", "bGreen", defaults.green));
  Check(kRandomBlue, ReadModuleSettingInt("Random", "bBlue", defaults.blue));
  Check(kRandomAlpha, ReadModuleSettingInt("Random", "bAlpha", defaults.alpha));
}

void CRandomDlg::OnOk() {
  RandomSettings& s = *settings_;
  // The values fill the struct by position: width, height, seed, gray, red, green, blue, alpha.
  // Reordering the members of RandomSettings would silently swap these integers.
  s = {EditValue(this, kBxWidth), EditValue(this, kBxHeight), EditValue(this, kRandomSeed), Checked(kRandomGray),
       Checked(kRandomRed), Checked(kRandomGreen), Checked(kRandomBlue), Checked(kRandomAlpha)};
  // The section and key names must match those in OnInitDialog, which reads them to restore the
  // values the next time the dialog opens.
  WriteModuleSettingInt("Random", "Width", s.width);
  WriteModuleSettingInt("Random", "Height", s.height);
  WriteModuleSettingInt("Random", "Seed", s.seed);
  WriteModuleSettingInt("Random", "bGray", s.gray);
  WriteModuleSettingInt("Random", "bRed", s.red);
  WriteModuleSettingInt("Random", "bGreen", s.green);
  WriteModuleSettingInt("Random", "bBlue", s.blue);
  WriteModuleSettingInt("Random", "bAlpha", s.alpha);
}

// The pointer is set before the modal loop because OnOk writes through it; the struct must stay
// alive until DoModal returns.
int CRandomDlg::Run(RandomSettings* settings) {
  settings_ = settings;
  return DoModal();
}

// ---- Checkerboard ----

CCheckerboardDlg::CCheckerboardDlg()
    : CBxBackDlg(&kCheckerboardTemplate, kBxOk, kBxCancel, kBxClose, 4, "plug-ins/background/checkerboard.htm") {}

// Shows the caller's values and touches no module settings, so the struct must hold sensible
// contents before Run.
void CCheckerboardDlg::OnInitDialog() {
  CBxBackDlg::OnInitDialog();
  const CheckerboardSettings& s = *settings_;
  BindNumberEdit(this, kBxWidth, kBxWidthSpin, 0, kMaxPictureSide, s.width);
  BindNumberEdit(this, kBxHeight, kBxHeightSpin, 0, kMaxPictureSide, s.height);
  TakeTypedSizes(this);
  // A bloc size of 0 is accepted here; RenderCheckerboard treats it as 1.
  BindNumberEdit(this, kCheckerBlocWidth, kCheckerBlocWidthSpin, 0, kMaxPictureSide, s.blocWidth);
  BindNumberEdit(this, kCheckerBlocHeight, kCheckerBlocHeightSpin, 0, kMaxPictureSide, s.blocHeight);
  SetWellColor(kCheckerColor0, s.color0);
  SetWellColor(kCheckerColor1, s.color1);
}

// Writes the caller's struct field by field. The sizes are taken as typed, up to 99999, and are
// not checked here.
void CCheckerboardDlg::OnOk() {
  CheckerboardSettings& s = *settings_;
  s.width = EditValue(this, kBxWidth);
  s.height = EditValue(this, kBxHeight);
  s.blocWidth = EditValue(this, kCheckerBlocWidth);
  s.blocHeight = EditValue(this, kCheckerBlocHeight);
  GetWellColor(kCheckerColor0, s.color0);
  GetWellColor(kCheckerColor1, s.color1);
}

// Must set settings_ before DoModal, since OnInitDialog already reads through it.
int CCheckerboardDlg::Run(CheckerboardSettings* settings) {
  settings_ = settings;
  return DoModal();
}

// ---- Square Gradient ----

// Listed as red, green, blue and stored blue, green, red.
#define BX_RGB(r, g, b) {b, g, r}
// The corners run clockwise from the top left, so "Grayscale Down" has black at 0 and 1 and white
// at 2 and 3. A combo item's value is its row in this table. The loop that fills the list stops at
// the first empty name, so new presets must come before the closing entry.
const SquareGradientPreset kSquareGradientPresets[] = {
    {"Blue To Green 45%", {{BX_RGB(0, 0, 255), BX_RGB(0, 186, 186), BX_RGB(0, 255, 0), BX_RGB(0, 186, 186)}}},
    {"Blue To Red 45%", {{BX_RGB(0, 0, 255), BX_RGB(186, 186, 0), BX_RGB(255, 0, 0), BX_RGB(186, 186, 0)}}},
    {"Red To Blue 45%", {{BX_RGB(255, 0, 0), BX_RGB(186, 0, 186), BX_RGB(0, 0, 255), BX_RGB(186, 0, 186)}}},
    {"Red To Green 45%", {{BX_RGB(255, 0, 0), BX_RGB(186, 186, 0), BX_RGB(0, 255, 0), BX_RGB(186, 186, 0)}}},
    {"Green To Red 45%", {{BX_RGB(0, 255, 0), BX_RGB(186, 186, 0), BX_RGB(255, 0, 0), BX_RGB(186, 186, 0)}}},
    {"Green To Blue 45%", {{BX_RGB(0, 255, 0), BX_RGB(0, 186, 186), BX_RGB(0, 0, 255), BX_RGB(0, 186, 186)}}},
    {"Steel", {{BX_RGB(189, 192, 213), BX_RGB(102, 102, 102), BX_RGB(233, 236, 254), BX_RGB(102, 102, 102)}}},
    {"Copper", {{BX_RGB(204, 103, 0), BX_RGB(133, 155, 182), BX_RGB(84, 87, 89), BX_RGB(242, 159, 128)}}},
    {"Gold", {{BX_RGB(249, 224, 140), BX_RGB(245, 221, 133), BX_RGB(153, 140, 84), BX_RGB(197, 175, 101)}}},
    {"Grayscale Down", {{BX_RGB(0, 0, 0), BX_RGB(0, 0, 0), BX_RGB(255, 255, 255), BX_RGB(255, 255, 255)}}},
    {"Grayscale Left", {{BX_RGB(255, 255, 255), BX_RGB(0, 0, 0), BX_RGB(0, 0, 0), BX_RGB(255, 255, 255)}}},
    {"Grayscale Right", {{BX_RGB(0, 0, 0), BX_RGB(255, 255, 255), BX_RGB(255, 255, 255), BX_RGB(0, 0, 0)}}},
    {"Grayscale Up", {{BX_RGB(255, 255, 255), BX_RGB(255, 255, 255), BX_RGB(0, 0, 0), BX_RGB(0, 0, 0)}}},
    {"Grayscale 45%", {{BX_RGB(255, 255, 255), BX_RGB(0, 0, 0), BX_RGB(255, 255, 255), BX_RGB(0, 0, 0)}}},
    {"Grayscale -45%", {{BX_RGB(0, 0, 0), BX_RGB(255, 255, 255), BX_RGB(0, 0, 0), BX_RGB(255, 255, 255)}}},
    {"Night Sky", {{BX_RGB(0, 0, 70), BX_RGB(0, 0, 70), BX_RGB(169, 153, 255), BX_RGB(169, 153, 255)}}},
    {"Red Green Blue", {{BX_RGB(0, 0, 255), BX_RGB(0, 255, 0), BX_RGB(0, 0, 255), BX_RGB(255, 0, 0)}}},
    {"Red Green Blue Yellow", {{BX_RGB(255, 0, 0), BX_RGB(0, 255, 0), BX_RGB(255, 255, 0), BX_RGB(0, 0, 255)}}},
    {"Sunrise", {{BX_RGB(255, 255, 0), BX_RGB(255, 255, 0), BX_RGB(255, 0, 0), BX_RGB(255, 0, 0)}}},
    {"Tequila Sunset", {{BX_RGB(255, 0, 0), BX_RGB(255, 0, 0), BX_RGB(255, 255, 0), BX_RGB(255, 255, 0)}}},
    {"Tie Dye", {{BX_RGB(255, 255, 0), BX_RGB(0, 128, 128), BX_RGB(0, 128, 128), BX_RGB(255, 0, 0)}}},
    {"Tile Bottom Left", {{BX_RGB(255, 255, 0), BX_RGB(255, 0, 0), BX_RGB(0, 0, 255), BX_RGB(0, 255, 0)}}},
    {"Tile Bottom Right", {{BX_RGB(255, 0, 0), BX_RGB(255, 255, 0), BX_RGB(0, 0, 255), BX_RGB(0, 255, 0)}}},
    {"Tile Top Left", {{BX_RGB(0, 255, 0), BX_RGB(0, 0, 255), BX_RGB(255, 0, 0), BX_RGB(255, 255, 0)}}},
    {"Tile Top Right", {{BX_RGB(0, 0, 255), BX_RGB(0, 255, 0), BX_RGB(255, 255, 0), BX_RGB(255, 0, 0)}}},
    {"", {}},
};
#undef BX_RGB

namespace {
// The index is the corner number in SquareCorners, which lets the loops below pair wells and
// corners directly.
constexpr int kSquareWells[4] = {kSquareWell0, kSquareWell1, kSquareWell2, kSquareWell3};
}  // namespace

CSquareGradientDlg::CSquareGradientDlg()
    : CBxBackDlg(&kSquareTemplate, kBxOk, kBxCancel, kBxClose, 5, "plug-ins/background/sgradient.htm") {}

// Creates the preview picture first and renders it once at the end, after all four wells have
// their colours, because the render reads the wells.
void CSquareGradientDlg::OnInitDialog() {
  CBxBackDlg::OnInitDialog();
  auto* pane = static_cast<CPicturePreview*>(GetDlgItem(kSquarePreview));
  // The picture takes the pane's size in pixels, at least 1 x 1, so a pane that has no size yet
  // still gets a picture.
  preview_.Create(std::max(1, pane->width()), std::max(1, pane->height()));
  // The pane keeps a plain pointer to this member, so later renders into preview_ show up after a
  // mere update() of the pane.
  pane->picture = &preview_;
  BindNumberEdit(this, kBxWidth, kBxWidthSpin, 0, kMaxPictureSide, *width_);
  BindNumberEdit(this, kBxHeight, kBxHeightSpin, 0, kMaxPictureSide, *height_);
  TakeTypedSizes(this);
  for (int i = 0; i < 4; ++i) SetWellColor(kSquareWells[i], corners_->color[i]);
  auto* list = static_cast<CVyxComboBox*>(GetDlgItem(kSquareType));
  list->SetDrawMode(CVyxComboBox::kDrawPicture);
  // Draws each preset's thumbnail with the same pixel rule as the preview, so the list shows what
  // a choice will give.
  for (int row = 0; kSquareGradientPresets[row].name[0] != '\0'; ++row) {
    CPicture thumbnail;
    QImage bitmap;
    MakeSquareThumbnail(&thumbnail, kSquareGradientPresets[row].corners);
    PictureToBitmap(&thumbnail, &bitmap);
    const int image = list->AddIcon(QIcon(QPixmap::fromImage(bitmap)));
    // Packs two numbers into one item value: the icon index for drawing and the preset row, which
    // OnPreset gets back from GetItemValue.
    list->AddString(kSquareGradientPresets[row].name, ComboImageValue(image, row));
  }
  // Nothing is selected at first, since the caller's corners need not match a preset.
  list->setCurrentIndex(-1);
  // Qt sends activated only when the user picks an item, so setting the index from code does not
  // overwrite the wells. It is also sent when the same item is picked again, which restores a
  // preset after its wells were edited.
  connect(list, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { OnPreset(index); });
  UpdateSquarePreview();
}

// Copies a preset into the four wells; the wells, not the list, hold the dialog's colours from
// then on.
void CSquareGradientDlg::OnPreset(int index) {
  auto* list = static_cast<CVyxComboBox*>(GetDlgItem(kSquareType));
  const int row = list->GetItemValue(index);
  // The row is checked before it indexes the table, as an item without a usable value may give a
  // negative number.
  if (row < 0 || kSquareGradientPresets[row].name[0] == '\0') return;
  for (int i = 0; i < 4; ++i) SetWellColor(kSquareWells[i], kSquareGradientPresets[row].corners.color[i]);
  UpdateSquarePreview();
}

// Used by both the preview and OnOk, so the accepted colours are the ones last shown.
SquareCorners CSquareGradientDlg::ReadWells() const {
  SquareCorners corners{};
  for (int i = 0; i < 4; ++i) GetWellColor(kSquareWells[i], corners.color[i]);
  return corners;
}

// Renders with a null progress table, so no progress is reported while the dialog is open. The
// blend is relative to the picture's size, so the small preview shows the same course of colours
// as the full picture.
void CSquareGradientDlg::UpdateSquarePreview() {
  RenderSquareGradient(&preview_, ReadWells(), nullptr);
  GetDlgItem(kSquarePreview)->update();
}

// Acts only on the four colour wells; a change of the size edits has no effect on the preview.
void CSquareGradientDlg::OnValueChanged(QWidget* control) {
  for (int id : kSquareWells)
    if (control == GetDlgItem(id)) UpdateSquarePreview();
}

// The caller's width, height and corners change only here, so leaving the dialog another way keeps
// them as they were.
void CSquareGradientDlg::OnOk() {
  *width_ = EditValue(this, kBxWidth);
  *height_ = EditValue(this, kBxHeight);
  *corners_ = ReadWells();
}

// All three pointers are used by OnInitDialog as well as OnOk, so none may be null.
int CSquareGradientDlg::Run(int* width, int* height, SquareCorners* corners) {
  width_ = width;
  height_ = height;
  corners_ = corners;
  return DoModal();
}

// ---- Gradient ----

CGradientDlg::CGradientDlg()
    : CBxBackDlg(&kGradientTemplate, kGradientOk, kGradientCancel, kBxClose, 1, "plug-ins/background/gradient.htm") {}

// Loads the stored settings, fills the controls with previews held back, then renders once.
void CGradientDlg::OnInitDialog() {
  CBxBackDlg::OnInitDialog();
  auto* pane = static_cast<CPicturePreview*>(GetDlgItem(kGradientPreview));
  pane->setEnabled(false);
  // The picture is four pixels smaller than the pane each way and never below 1: a pane of 104 x
  // 98 gives 100 x 94.
  preview_.Create(std::max(1, pane->width() - 4), std::max(1, pane->height() - 4));
  pane->picture = &preview_;
  // The struct's defaults act as the fallback for each setting read below.
  GradientSettings s;
  s.width = ReadModuleSettingInt("Gradient", "Width", s.width);
  s.height = ReadModuleSettingInt("Gradient", "Height", s.height);
  ReadColorSettings("Gradient", "Red1", "Green1", "Blue1", s.color1);
  ReadColorSettings("Gradient", "Red2", "Green2", "Blue2", s.color2);
  s.fillType = ReadModuleSettingInt("Gradient", "FillMode", s.fillType);
  s.invert = ReadModuleSettingInt("Gradient", "Invert", s.invert);
  s.extrapolation = ReadModuleSettingInt("Gradient", "TWM", s.extrapolation);
  s.angle = ReadModuleSettingInt("Gradient", "Angle", s.angle);
  painting_ = true;  // one preview once every control is set
  BindNumberEdit(this, kBxWidth, kBxWidthSpin, 0, kMaxPictureSide, s.width);
  BindNumberEdit(this, kBxHeight, kBxHeightSpin, 0, kMaxPictureSide, s.height);
  TakeTypedSizes(this);
  const uint8_t* colours[2] = {s.color1, s.color2};
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 3; ++i) {
      // The edits run red, green, blue and the bytes blue, green, red, so 2 - i turns one into the
      // other: i = 0, the red edit, takes byte 2.
      BindNumberEdit(this, kGradientEdits[c][i], kGradientSpins[c][i], 0, 255, colours[c][2 - i]);
      // textChanged is sent for changes made by code as well as by typing, which is why painting_
      // has to be set whenever several edits are filled. The size edits are not connected, as the
      // preview has its own size.
      connect(Edit(this, kGradientEdits[c][i]), &QLineEdit::textChanged, this, [this] { UpdateGradientPreview(); });
    }
    // The well gets the same three bytes as the edits, so both start out showing one colour.
    SetWellColor(c == 0 ? kGradientWell1 : kGradientWell2, colours[c]);
  }
  BindNumberEdit(this, kGradientAngle, kGradientAngleSpin, 0, 360, s.angle);
  connect(Edit(this, kGradientAngle), &QLineEdit::textChanged, this, [this] { UpdateGradientPreview(); });
  Check(kGradientTwm, s.extrapolation);
  Check(kGradientSwap, s.invert);
  auto* list = static_cast<CVyxComboBox*>(GetDlgItem(kGradientType));
  list->SetDrawMode(CVyxComboBox::kDrawPicture);
  for (const GradientItem& item : kGradientItems)
    list->AddString(item.text, ComboImageValue(list->AddBitmap(item.bitmap), item.fillType));
  // Selects by fill type. A stored value without an item, such as 7, leaves the list empty, and
  // ReadControls then reports type 0.
  if (list->SelectValue(s.fillType) < 0) list->setCurrentIndex(-1);
  // Runs on a user's choice only. The controls are enabled for the new type first, then the
  // preview is drawn from their values.
  connect(list, QOverload<int>::of(&QComboBox::activated), this, [this, list](int index) {
    EnableForType(list->GetItemValue(index));
    UpdateGradientPreview();
  });
  painting_ = false;
  // Has to follow the reset of painting_, or it would return without drawing.
  UpdateGradientPreview();
}

// The angle and TWM controls apply to types 10 and 11 only, and swapping colours has no use for
// type 0, the solid colour. Disabled controls keep their values, and ReadControls still reads
// them.
void CGradientDlg::EnableForType(int fillType) {
  const bool angled = fillType == 10 || fillType == 11;
  for (int id : {kGradientAngle, kGradientAngleSpin, kGradientAngleLabel, kGradientTwm})
    GetDlgItem(id)->setEnabled(angled);
  GetDlgItem(kGradientSwap)->setEnabled(fillType != 0);
}

// The single place where controls become settings, shared by the preview and OnOk. The colours
// come from the number edits and not from the wells.
void CGradientDlg::ReadControls(GradientSettings* s) const {
  s->width = EditValue(this, kBxWidth);
  s->height = EditValue(this, kBxHeight);
  uint8_t* colours[2] = {s->color1, s->color2};
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 3; ++i) colours[c][2 - i] = static_cast<uint8_t>(EditValue(this, kGradientEdits[c][i]));
  const int value = static_cast<CVyxComboBox*>(GetDlgItem(kGradientType))->GetCurValue();
  // Both 0xFFFF and negative values count as no selection and fall back to the solid colour.
  s->fillType = value == 0xFFFF || value < 0 ? 0 : value;
  s->invert = Checked(kGradientSwap);
  s->extrapolation = Checked(kGradientTwm);
  s->angle = EditValue(this, kGradientAngle);
}

// The painting_ flag does two jobs: it stops a render from starting another, and it lets other
// methods hold previews back while they change several controls. A method that sets it must clear
// it again, or the preview stops following the controls.
void CGradientDlg::UpdateGradientPreview() {
  if (painting_) return;
  painting_ = true;
  GradientSettings s;
  ReadControls(&s);
  // The preview goes through the same function as a full picture, so it also sets the engine's
  // shared fill state and displayed colours.
  RenderGradient(&preview_, s);
  GetDlgItem(kGradientPreview)->update();
  painting_ = false;
}

// The two check boxes reach the preview by this route, since they have no signal connected in
// OnInitDialog. Each command still goes on to the base class, whichever control sent it.
void CGradientDlg::OnCommand(int id) {
  if (id == kGradientSwap || id == kGradientTwm) UpdateGradientPreview();
  CBxBackDlg::OnCommand(id);
}

// Carries a colour picked in a well over to its three edits, from which ReadControls takes it.
void CGradientDlg::OnValueChanged(QWidget* control) {
  for (int c = 0; c < 2; ++c) {
    if (control != GetDlgItem(c == 0 ? kGradientWell1 : kGradientWell2)) continue;
    uint8_t bgr[3];
    GetWellColor(c == 0 ? kGradientWell1 : kGradientWell2, bgr);
    // Each SetInt that changes the text would otherwise trigger a render with a half-updated
    // colour: going from black to white would first paint pure red. With the flag set there is one
    // render, after all three.
    painting_ = true;
    for (int i = 0; i < 3; ++i) Edit(this, kGradientEdits[c][i])->SetInt(bgr[2 - i]);
    painting_ = false;
    UpdateGradientPreview();
  }
}

// Fills the caller's struct and stores the same values for the next time the dialog opens.
void CGradientDlg::OnOk() {
  GradientSettings& s = *settings_;
  ReadControls(&s);
  WriteModuleSettingInt("Gradient", "Width", s.width);
  WriteModuleSettingInt("Gradient", "Height", s.height);
  // Red is byte 2 and blue byte 0, the reverse of the key order. The key names must match those
  // read in OnInitDialog.
  WriteModuleSettingInt("Gradient", "Red1", s.color1[2]);
  WriteModuleSettingInt("Gradient", "Green1", s.color1[1]);
  WriteModuleSettingInt("Gradient", "Blue1", s.color1[0]);
  WriteModuleSettingInt("Gradient", "Red2", s.color2[2]);
  WriteModuleSettingInt("Gradient", "Green2", s.color2[1]);
  WriteModuleSettingInt("Gradient", "Blue2", s.color2[0]);
  WriteModuleSettingInt("Gradient", "Angle", s.angle);
  // The key names differ from the field names: TWM holds extrapolation, and FillMode below holds
  // fillType.
  WriteModuleSettingInt("Gradient", "TWM", s.extrapolation);
  WriteModuleSettingInt("Gradient", "Invert", s.invert);
  WriteModuleSettingInt("Gradient", "FillMode", s.fillType);
}

// The caller's struct is only written, in OnOk; the values first shown come from the module
// settings. It must outlive the modal loop.
int CGradientDlg::Run(GradientSettings* settings) {
  settings_ = settings;
  return DoModal();
}
