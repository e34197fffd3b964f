/*
 * Shows a modal dialog with a colour depth list and a mode list for one format and writes the
 * choice into the caller's two options. Run stores the format and the array in the object before
 * the dialog opens; OnInitDialog fills the lists from them and OnCommand writes back on OK. What
 * differs between formats is gathered in DialogOf, which serves both the lists and the help page.
 */
#include "modules/alembic/module/alembic_options_dlg.h"

#include <span>

#include "modframe/module_help.h"
#include "modules/alembic/alembic_options.h"
#include "modules/alembic/module/alembic_commands.h"
#include "vyx/combo_box.h"
#include "vyx/push_buttons.h"

namespace {

constexpr int kHelpGlyph = 1027;

// The side caption takes the left 20 units; the buttons stand in a column on the right. The lists are
// wide enough for their longest item ("Gray Scale (256 Colors)").
const DialogControl kControls[] = {
    {kAlembicDepthGroup, ControlKind::kGroupBox, "Color Depth", 24, 4, 108, 32},
    {kAlembicDepthList, ControlKind::kCombo, "", 28, 16, 100, 80, kStyleGroup},
    {kAlembicModeGroup, ControlKind::kGroupBox, "Mode", 24, 40, 108, 32, kStyleGroup},
    {kAlembicModeList, ControlKind::kCombo, "", 28, 52, 100, 60, kStyleGroup},
    {kAlembicOk, ControlKind::kButton, "&OK", 136, 8, 38, 14, kStyleGroup},
    {kAlembicCancel, ControlKind::kButton, "&Cancel", 136, 26, 38, 14},
    {kAlembicHelp, ControlKind::kSysButton, "Help", 136, 44, 38, 14},
    {kAlembicClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
// The group boxes end at 24 + 108 = 132 and the buttons at 136 + 38 = 174, within the width of
// 178. Widening a list means moving the buttons and the edge too.
const DialogTemplate kTemplate{"Brelix Alembic", 178, 84, 0, "MS Sans Serif", 8, kControls};

// A line of a list and the number that is stored in the options when it is chosen.
struct ListItem {
  const char* text;
  int value;
};

const ListItem kIndexedDepths[] = {{"1 Bit (Monochrome)", 1},   {"2 Bits (4 Colors)", 2},
                                   {"3 Bits (8 Colors)", 3},    {"4 Bits (16 Colors)", 4},
                                   {"5 Bits (32 Colors)", 5},   {"6 Bits (64 Colors)", 6},
                                   {"7 Bits (128 Colors))", 7}, {"8 Bits (256 Colors)", 8},
                                   {"24 Bits (16M Colors)", 24}};
// A format with a single depth still gets a list, so that OK reads a value in the same way for
// every format. The value here must match the fallback depth in DialogOf.
const ListItem kPbmDepths[] = {{"Monochrome (2 Colors)", 11}};
const ListItem kPgmDepths[] = {{"Gray Scale (256 Colors)", 8}};
const ListItem kPpmDepths[] = {{"24 Bits (16M Colors)", 24}};
const ListItem kPackingModes[] = {{"Compressed", kModeCompressed}, {"Uncompressed", kModeUncompressed}};
const ListItem kTextModes[] = {{"ASCII", kModeAscii}, {"Binary", kModeBinary}};

// A format's two lists, the values selected when the caller's are not listed, and its help page.
struct FormatDialog {
  // The spans point at the static arrays above, so this struct can be returned and copied freely.
  std::span<const ListItem> depths;
  std::span<const ListItem> modes;
  int fallbackDepth;
  int fallbackMode;
  int helpTopic;
  const char* helpPage;
};

// The help topic numbers and pages must agree with the module's table of help topics. The default
// row carries the PSD page and takes whatever format is not named above it.
FormatDialog DialogOf(int format) {
  switch (format) {
    case kAlembicIff: return {kIndexedDepths, kPackingModes, 24, kModeCompressed, 3, "plug-ins/alembic/iff.htm"};
    case kAlembicLbm: return {kIndexedDepths, kPackingModes, 24, kModeCompressed, 4, "plug-ins/alembic/lbm.htm"};
    case kAlembicPbm: return {kPbmDepths, kTextModes, 11, kModeAscii, 6, "plug-ins/alembic/pbm.htm"};
    case kAlembicPgm: return {kPgmDepths, kTextModes, 8, kModeAscii, 7, "plug-ins/alembic/pgm.htm"};
    case kAlembicPpm: return {kPpmDepths, kTextModes, 24, kModeAscii, 8, "plug-ins/alembic/ppm.htm"};
    default: return {kIndexedDepths, kPackingModes, 24, kModeCompressed, 9, "plug-ins/alembic/psd.htm"};
  }
}

// Attaches each item's value to its line and selects by value, not by position. A stored depth of
// 16 is in no list, for example, so SelectValue answers below zero and IFF falls back to 24.
void FillList(CVyxComboBox* list, std::span<const ListItem> items, int value, int fallback) {
  for (const ListItem& item : items) list->AddString(item.text, item.value);
  if (list->SelectValue(value) < 0) list->SelectValue(fallback);
}

// The cast is unchecked, so the id must be that of a combo box in the template.
CVyxComboBox* List(const CVyxWindow* dialog, int id) { return static_cast<CVyxComboBox*>(dialog->GetDlgItem(id)); }

}  // namespace

// The format and the options are not set here, so the dialog has to be opened through Run.
CAlembicOptionsDlg::CAlembicOptionsDlg() : CVyxWindow(&kTemplate, nullptr) {}

void CAlembicOptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // The cast gives null when the control is absent or of another kind, and the glyph is then left
  // out.
  if (auto* help = dynamic_cast<CVyxSysButton*>(GetDlgItem(kAlembicHelp))) help->SetThemeKey(kHelpGlyph);
  SetTitle(QString("Brelix Alembic : ") + AlembicFormatWord(format_));
  const FormatDialog lists = DialogOf(format_);
  FillList(List(this, kAlembicDepthList), lists.depths, options_[kOptionBpp], lists.fallbackDepth);
  FillList(List(this, kAlembicModeList), lists.modes, options_[kOptionMode], lists.fallbackMode);
}

void CAlembicOptionsDlg::OnCommand(int id) {
  switch (id) {
    case kAlembicOk:
      // The caller's array is written here and nowhere else, so cancelling or closing leaves it as
      // it was.
      options_[kOptionBpp] = List(this, kAlembicDepthList)->GetCurValue();
      options_[kOptionMode] = List(this, kAlembicModeList)->GetCurValue();
      EndDialog(1);
      break;
    case kAlembicCancel:
    case kAlembicClose: EndDialog(2); break;
    // The dialog stays open, and the page is looked up again from the format.
    case kAlembicHelp: {
      const FormatDialog lists = DialogOf(format_);
      ShowModuleHelp(kAlembicHelpFile, lists.helpTopic, lists.helpPage);
      break;
    }
    default: CVyxWindow::OnCommand(id);
  }
}

// A format without options gets 2, the same answer as a cancel, and no dialog is shown. The array
// is kept by pointer and must stay alive until DoModal returns.
int CAlembicOptionsDlg::Run(int format, int options[2]) {
  if (!AlembicHasOptions(format)) return 2;
  format_ = format;
  options_ = options;
  return DoModal();
}
