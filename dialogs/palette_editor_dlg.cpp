/*
 * Runs the modal palette editor on a working copy, so the caller's table changes only when the
 * window ends with OK. Picks from the map, the colour well and the list selection all fill the
 * red, green and blue edits and then go through RgbUpdate, while typing in the other three edits
 * goes through HslUpdate. Both store the colour in the current entry. The loading_ flag marks
 * changes made by the code itself, so that their signals do not start another update. The range
 * buttons, presets, count and file loading work on the same copy and then refresh the list.
 */
#include "dialogs/palette_editor_dlg.h"

#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dialogs/palette_editing.h"
#include "dialogs/palette_list_ctrl.h"
#include "dialogs/dialog_services.h"
#include "picture/file_helpers.h"
#include "picture/palette_io.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// The largest table the count edit and its spin allow.
constexpr int kMaxEntries = 32000;
constexpr const char* kSelectors = "Selectors";

// The spins written as 1325 to 1330 are matched to their edits by the same numbers in kEditSpins,
// so a change here has to be made there too.
const DialogControl kRows[] = {
    {1139, ControlKind::kGroupBox, "Information", 4, 4, 150, 46, 0, FrameKind::kGroupTitle},
    {1171, ControlKind::kText, "Palette type", 10, 17, 44, 10, kStyleLeft},
    {kEditorPresets, ControlKind::kCombo, "", 56, 15, 94, 80},
    {1178, ControlKind::kText, "# of colors", 10, 33, 44, 10, kStyleLeft},
    {kEditorCount, ControlKind::kEdit, "", 56, 31, 34, 12},
    {kEditorCountSpin, ControlKind::kSpin, "", 90, 31, 9, 12},
    {kEditorApply, ControlKind::kButton, "Apply", 104, 31, 46, 12, kStyleDisabled},
    {kEditorList, ControlKind::kCustom, "", 6, 56, 146, 150},
    {1140, ControlKind::kGroupBox, "Selection", 160, 4, 124, 28, 0, FrameKind::kGroupTitle},
    {1179, ControlKind::kText, "First", 166, 17, 20, 10, kStyleLeft},
    {kEditorFirst, ControlKind::kText, "First", 188, 17, 30, 10, kStyleLeft},
    {1180, ControlKind::kText, "Last", 222, 17, 20, 10, kStyleLeft},
    {kEditorLast, ControlKind::kText, "Last", 244, 17, 34, 10, kStyleLeft},
    {1141, ControlKind::kGroupBox, "Selection", 160, 34, 124, 56, 0, FrameKind::kGroupTitle},
    {kEditorNegative, ControlKind::kButton, "&Negative", 166, 46, 54, 12},
    {kEditorNegativeLight, ControlKind::kButton, "Negative &Light", 224, 46, 54, 12},
    {kEditorSwap, ControlKind::kButton, "Swap", 166, 60, 54, 12},
    {kEditorSwapRange, ControlKind::kButton, "Swap &Range", 224, 60, 54, 12, kStyleDisabled},
    {kEditorGradient, ControlKind::kButton, "&Gradient", 166, 74, 54, 12, kStyleDisabled},
    {kEditorCopy, ControlKind::kButton, "&Copy", 224, 74, 54, 12},
    {kEditorMap, ControlKind::kColorMap, "Palette", 162, 96, 120, 34},
    {1138, ControlKind::kGroupBox, "Current color", 160, 136, 124, 72, 0, FrameKind::kGroupTitle},
    {kEditorWell, ControlKind::kColorWell, "", 166, 148, 40, 11},
    {kEditorColorText, ControlKind::kText, "Color #xxx", 212, 149, 66, 10, kStyleLeft},
    {1172, ControlKind::kText, "Red", 166, 164, 22, 10, kStyleLeft},
    {kEditorRed, ControlKind::kEdit, "", 188, 162, 24, 12},
    {1325, ControlKind::kSpin, "", 212, 162, 9, 12},
    {1173, ControlKind::kText, "Green", 166, 178, 22, 10, kStyleLeft},
    {kEditorGreen, ControlKind::kEdit, "", 188, 176, 24, 12},
    {1326, ControlKind::kSpin, "", 212, 176, 9, 12},
    {1174, ControlKind::kText, "Blue", 166, 192, 22, 10, kStyleLeft},
    {kEditorBlue, ControlKind::kEdit, "", 188, 190, 24, 12},
    {1327, ControlKind::kSpin, "", 212, 190, 9, 12},
    {1175, ControlKind::kText, "Hue", 226, 164, 20, 10, kStyleLeft},
    {kEditorHue, ControlKind::kEdit, "", 248, 162, 24, 12},
    {1328, ControlKind::kSpin, "", 272, 162, 9, 12},
    {1176, ControlKind::kText, "Sat.", 226, 178, 20, 10, kStyleLeft},
    {kEditorSaturation, ControlKind::kEdit, "", 248, 176, 24, 12},
    {1329, ControlKind::kSpin, "", 272, 176, 9, 12},
    {1177, ControlKind::kText, "Lum", 226, 192, 20, 10, kStyleLeft},
    {kEditorLuminosity, ControlKind::kEdit, "", 248, 190, 24, 12},
    {1330, ControlKind::kSpin, "", 272, 190, 9, 12},
    {kEditorLoad, ControlKind::kSysButton, "Load Palette", 6, 214, 14, 14},
    {kEditorSave, ControlKind::kSysButton, "Save Palette", 22, 214, 14, 14},
    {kEditorHelp, ControlKind::kSysButton, "Help", 38, 214, 14, 14},
    {kEditorAbout, ControlKind::kSysButton, "About", 54, 214, 14, 14},
    {kEditorOk, ControlKind::kButton, "&OK", 178, 214, 50, 14},
    {kEditorCancel, ControlKind::kButton, "&Cancel", 234, 214, 50, 14},
    {kEditorX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
// The rows above, moved right of the window's side caption.
std::vector<DialogControl> Placed() {
  // The rows are constant, so a copy is shifted. The widest group ends at 160 + 124 = 284, which
  // becomes 298 and still fits the template's 304. Caption buttons are left where they are.
  std::vector<DialogControl> controls(std::begin(kRows), std::end(kRows));
  for (DialogControl& control : controls)
    if (control.frame != FrameKind::kCaptionButton) control.x += 14;
  return controls;
}
// Must stay above kTemplate: objects in one source file are initialised in the order they are
// defined, and the template is built from the filled vector.
const std::vector<DialogControl> kControls = Placed();
const DialogTemplate kTemplate{"Palette Editor", 304, 234, 0, "Ms Sans Serif", 8, kControls};

// Edit ids and their spins with the spin ranges.
struct EditSpin {
  int edit, spin, lower, upper;
};
// OnInitDialog walks this table to join each spin to its edit, set the range and connect the
// edit's signal, so a new numeric field needs a row here.
constexpr EditSpin kEditSpins[] = {
    {kEditorRed, 1325, 0, 255},         {kEditorGreen, 1326, 0, 255},        {kEditorBlue, 1327, 0, 255},
    {kEditorHue, 1328, 0, 360},         {kEditorSaturation, 1329, 0, 100},   {kEditorLuminosity, 1330, 0, 100},
    {kEditorCount, kEditorCountSpin, 1, kMaxEntries},
};

// A small ramp of the preset's key colours for its combo item.
QIcon PresetIcon(const PalettePreset& preset) {
  // One table entry is made for each pixel column. With 16 entries the Fire preset has its keys at
  // 0, 5, 10 and 15. Presets without key colours are refused by ApplyPalettePreset and get a flat
  // grey icon.
  CColorTable ramp;
  ramp.SetSize(16);
  if (!ApplyPalettePreset(ramp, preset.code))
    for (int i = 0; i < 16; ++i) ramp.SetColor(i, 192, 192, 192);
  QImage image(16, 16, QImage::Format_RGB32);
  for (int x = 0; x < 16; ++x) {
    const PaletteEntry& e = ramp.GetEntries()[x];
    // Entries hold blue first and red last, while qRgb takes red first.
    for (int y = 0; y < 16; ++y) image.setPixel(x, y, qRgb(e[2], e[1], e[0]));
  }
  return QIcon(QPixmap::fromImage(image));
}

std::string Formatted(const char* pattern, const std::string& value) {
  // The pattern must hold exactly one %s and no other conversion. Its two characters are replaced
  // by the value, so the sum of both lengths plus the closing zero is enough.
  std::vector<char> text(std::strlen(pattern) + value.size() + 1);
  std::snprintf(text.data(), text.size(), pattern, value.c_str());
  return text.data();
}

}  // namespace

CPaletteEditorDlg::CPaletteEditorDlg(QWidget* parent)
    : CVyxWindow(&kTemplate, parent, [](const DialogControl& control, QWidget* owner) -> QWidget* {
        // Only the list, the one kCustom row, is made here; for other rows the function returns
        // null.
        return control.id == kEditorList ? new CPaletteListCtrl(owner) : nullptr;
      }) {}

CPaletteListCtrl* CPaletteEditorDlg::List() const { return Item<CPaletteListCtrl>(this, kEditorList); }

int CPaletteEditorDlg::EditPalette(CColorTable& table) {
  // The result is 1 when the table was replaced and 2 when it was left as it was. An emptied
  // working copy counts as a cancel, even after OK.
  working_.Copy(table);
  if (DoModal() != 1 || working_.GetCount() == 0) return 2;
  table.Copy(working_);
  return 1;
}

void CPaletteEditorDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  const std::pair<int, int> keys[] = {{kEditorLoad, 1043}, {kEditorSave, 1067}, {kEditorHelp, 1027}, {kEditorAbout, 1002}};
  for (auto [id, key] : keys) Item<CVyxSysButton>(this, id)->SetThemeKey(key);
  AddPanel(List(), "Palette");
  AddPanel(GetDlgItem(kEditorMap), "Palette");
  // Held until the setup is done, because filling the edits below sends textChanged, which would
  // otherwise enable Apply or write colours into the table.
  loading_ = true;
  // The list works on the member itself, not on a copy, which is why code that changes working_
  // directly has to call RefreshAll or SetTable afterwards.
  List()->SetTable(&working_);
  auto* presets = Item<CVyxComboBox>(this, kEditorPresets);
  presets->SetDrawMode(CVyxComboBox::kDrawPicture);
  for (const PalettePreset& preset : kPalettePresets)
    presets->AddString(preset.name, ComboImageValue(presets->AddIcon(PresetIcon(preset)), preset.code));
  // No preset is selected at the start, since the table may hold any colours.
  presets->setCurrentIndex(-1);
  for (const EditSpin& pair : kEditSpins) {
    auto* edit = Item<CVyxEdit>(this, pair.edit);
    auto* spin = Item<CVyxSpinButton>(this, pair.spin);
    spin->SetBuddy(edit);
    spin->SetRange(pair.lower, pair.upper);
    // A count of 0 or below stands for a whole table: only counts above the largest are held.
    if (pair.edit == kEditorCount) edit->SetRange(INT_MIN, kMaxEntries);
    // The lambda lives longer than the loop's pair, so it captures the id by value.
    const int id = pair.edit;
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, id] {
      if (loading_) return;
      if (id == kEditorCount) GetDlgItem(kEditorApply)->setEnabled(true);
      else if (id == kEditorRed || id == kEditorGreen || id == kEditorBlue) RgbUpdate();
      else HslUpdate();
    });
  }
  SetEdit(kEditorCount, working_.GetCount());
  // Qt sends activated for a choice by the user even when the item is unchanged, so picking the
  // same preset again applies it again.
  QObject::connect(presets, &QComboBox::activated, this, [this] { PresetChosen(); });
  QObject::connect(List()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
  Item<CColorMapCtrl>(this, kEditorMap)
      ->SetMouseCallback(this, [this](int, int, uint32_t rgb, int left, int right) { OnColorPick(rgb, left, right); });
  loading_ = false;
  // Comes after the setup because SelectEntry clears loading_ itself and then updates the well and
  // the hue, saturation and luminosity edits.
  SelectEntry(0);
  SetTitle("Orvex Ky - Palette Editor");
}

int CPaletteEditorDlg::EditValue(int id) const { return Item<CVyxEdit>(this, id)->GetInt(); }
void CPaletteEditorDlg::SetEdit(int id, int value) { Item<CVyxEdit>(this, id)->SetInt(value); }

void CPaletteEditorDlg::SelectEntry(int index) {
  // An index outside the table means no current entry: the edits show black, the label shows -1,
  // and later colour changes reach the well but no entry.
  if (index < 0 || index >= working_.GetCount()) index = -1;
  loading_ = true;
  const PaletteEntry entry = index >= 0 ? working_.GetEntries()[index] : PaletteEntry{};
  SetEdit(kEditorRed, entry[2]);
  SetEdit(kEditorGreen, entry[1]);
  SetEdit(kEditorBlue, entry[0]);
  current_ = index;
  Item<CVyxText>(this, kEditorColorText)->SetText(QString("Color #%1").arg(index));
  loading_ = false;
  // The edits were filled with the flag set, so this one call brings the rest into step. An entry
  // of 255, 128, 0 shows hue 30, saturation 100 and luminosity 100. Storing the entry again writes
  // back the same colour.
  RgbUpdate();
}

void CPaletteEditorDlg::RgbUpdate() {
  if (loading_) return;
  // Writing the three edits below would otherwise call HslUpdate, which would compute red, green
  // and blue again from rounded values.
  loading_ = true;
  // What was typed is held to a channel's range, as the spins hold it.
  const int r = std::clamp(EditValue(kEditorRed), 0, 255);
  const int g = std::clamp(EditValue(kEditorGreen), 0, 255);
  const int b = std::clamp(EditValue(kEditorBlue), 0, 255);
  Item<CColorWell>(this, kEditorWell)->SetRGB(r, g, b);
  // With no current entry the colour is only shown, not stored.
  if (current_ >= 0) List()->SetEntry(current_, r, g, b, true);
  const PaletteHsl hsl = HslFromRgb(r, g, b);
  SetEdit(kEditorHue, hsl.hue);
  SetEdit(kEditorSaturation, hsl.saturation);
  SetEdit(kEditorLuminosity, hsl.luminosity);
  loading_ = false;
}

void CPaletteEditorDlg::HslUpdate() {
  if (loading_) return;
  // Keeps the red, green and blue edits from calling RgbUpdate, which would overwrite what is
  // being typed. Hue 200 at saturation 0 gives a grey, for which HslFromRgb would put -1 into the
  // hue edit.
  loading_ = true;
  const std::array<int, 3> rgb = RgbFromHsl(EditValue(kEditorHue), EditValue(kEditorSaturation), EditValue(kEditorLuminosity));
  SetEdit(kEditorRed, rgb[0]);
  SetEdit(kEditorGreen, rgb[1]);
  SetEdit(kEditorBlue, rgb[2]);
  Item<CColorWell>(this, kEditorWell)->SetRGB(rgb[0], rgb[1], rgb[2]);
  if (current_ >= 0) List()->SetEntry(current_, rgb[0], rgb[1], rgb[2], true);
  loading_ = false;
}

void CPaletteEditorDlg::OnColorPick(uint32_t rgb, int left, int) {
  // Only the left button picks here; the right one has no use in this window.
  if (left == 0) return;
  // All three channels are set before a single RgbUpdate. Without the flag the first SetEdit would
  // store the new red with the old green and blue. 0x00FF8000 arrives as 255, 128, 0.
  loading_ = true;
  Item<CColorWell>(this, kEditorWell)->SetColorRGB(rgb);
  SetEdit(kEditorRed, static_cast<int>(rgb >> 16 & 0xFF));
  SetEdit(kEditorGreen, static_cast<int>(rgb >> 8 & 0xFF));
  SetEdit(kEditorBlue, static_cast<int>(rgb & 0xFF));
  loading_ = false;
  RgbUpdate();
}

void CPaletteEditorDlg::OnValueChanged(QWidget* control) {
  // The well took a colour from the colour selector.
  if (loading_ || ControlId(control) != kEditorWell) return;
  int rgb[3];
  Item<CColorWell>(this, kEditorWell)->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
  // The same pattern as in OnColorPick: the channels go in silently, then one update stores the
  // colour and works out the other edits.
  loading_ = true;
  SetEdit(kEditorRed, rgb[0]);
  SetEdit(kEditorGreen, rgb[1]);
  SetEdit(kEditorBlue, rgb[2]);
  loading_ = false;
  RgbUpdate();
}

void CPaletteEditorDlg::SelectionChanged() {
  if (loading_) return;
  const int first = List()->GetFirstSelected();
  last_ = List()->GetLastSelected();
  Item<CVyxText>(this, kEditorFirst)->SetText(QString::number(first));
  Item<CVyxText>(this, kEditorLast)->SetText(QString::number(last_));
  // Only a new first entry becomes the current one, so extending the selection at its far end
  // leaves the colour edits alone.
  if (first != first_) {
    first_ = first;
    SelectEntry(first);
  }
  // Reversing or grading a range needs two different ends; on a single entry neither would change
  // anything.
  GetDlgItem(kEditorSwapRange)->setEnabled(first_ != last_);
  GetDlgItem(kEditorGradient)->setEnabled(first_ != last_);
}

void CPaletteEditorDlg::RangeOperation(int id) {
  // Negative ends mean that no range is selected, as after LoadPalette.
  if (first_ < 0 || last_ < 0) return;
  switch (id) {
    case kEditorCopy: CopyFirstEntry(working_, first_, last_); break;
    case kEditorGradient: working_.MakeGradient(first_, last_); break;
    case kEditorNegative: NegateEntries(working_, first_, last_); break;
    case kEditorNegativeLight: NegateLightness(working_, first_, last_); break;
    // Swap exchanges only the two end entries, while Swap Range turns the whole range round: A B C
    // D becomes D B C A with the first and D C B A with the second.
    case kEditorSwap: SwapEntries(working_, first_, last_); break;
    case kEditorSwapRange: ReverseEntries(working_, first_, last_); break;
    // OnCommand sends every id it does not know here, so unrelated commands must leave without a
    // refresh.
    default: return;
  }
  List()->RefreshAll();
}

void CPaletteEditorDlg::PresetChosen() {
  if (loading_) return;
  // Presets without key colours return false and leave both table and list as they are.
  if (ApplyPalettePreset(working_, Item<CVyxComboBox>(this, kEditorPresets)->GetCurValue())) List()->RefreshAll();
}

void CPaletteEditorDlg::ApplyCount() {
  // The edit holds the count to the largest table; the edit shows the count applied.
  const int typed = EditValue(kEditorCount);
  // A count of 0 or less gives the full 256 entries, so -5 is shown and applied as 256.
  const int n = typed <= 0 ? 256 : typed;
  // Writing the count back would otherwise enable Apply again, and selection signals while the
  // list takes the resized table would be acted on.
  loading_ = true;
  SetEdit(kEditorCount, n);
  working_.SetSize(n);
  // The list is given the table again because its number of entries may have changed.
  List()->SetTable(&working_);
  loading_ = false;
  SelectEntry(0);
  first_ = last_ = 0;
  GetDlgItem(kEditorApply)->setEnabled(false);
}

void CPaletteEditorDlg::LoadPalette() {
  const std::string folder = ReadSettingString(kSelectors, "OIPOpenDir", "");
  const std::vector<std::string> paths =
      platform::Ui().ShowOpenDialog(folder, "", "Orvex Ky - Load", "OIP", kPaletteFileFilter);
  if (paths.empty() || paths[0].empty()) return;
  const std::string& path = paths[0];
  // The folder is remembered before the file is read, so the next dialog opens there even if this
  // file cannot be loaded.
  WriteSettingString(kSelectors, "OIPOpenDir", ExtractFolder(path, false));
  const int result = ReadPaletteFile(path, working_);
  if (result == 1) {
    loading_ = true;
    List()->SetTable(&working_);
    SetEdit(kEditorCount, working_.GetCount());
    // With -1 here the next selection counts as new even if it starts at entry 0, so its colour is
    // loaded into the edits. Until then the range buttons do nothing.
    first_ = last_ = -1;
    loading_ = false;
    SelectEntry(0);
    return;
  }
  std::string text;
  // Results -3 and -2 have their own messages with only the file's name; any other failure is
  // reported as a missing file, with the whole path.
  if (result == -3)
    text = Formatted("Current version of Orvex Ky cannot load file \"%s\". It seams that this files was created by a "
                     "more recent version of Orvex Ky.", FindFileName(path));
  else if (result == -2)
    text = Formatted("File \"%s\" is not a Orvex Ky Indexed Palette File, or has been created by a more recent "
                     "version of Orvex Ky.", FindFileName(path));
  else
    text = Formatted("Cannot find file \"%s\". This file may be missing or damaged by a disk error.", path);
  platform::Ui().MessageBox("Orvex Ky - Error", text, false, true, false);
}

void CPaletteEditorDlg::SavePalette() {
  const std::string folder = ReadSettingString(kSelectors, "OIPSaveDir", "");
  const std::string path = platform::Ui().ShowSaveDialog(folder, "", "Orvex Ky - Save", "OIP", kPaletteFileFilter);
  if (path.empty()) return;
  WriteSettingString(kSelectors, "OIPSaveDir", ExtractFolder(path, false));
  // Writes the working copy as it stands, including changes not yet confirmed with OK; cancelling
  // the window later does not undo the file.
  if (WritePaletteFile(path, working_) != 1)
    platform::Ui().MessageBox("Orvex Ky - Error", Formatted("Cannot create file \"%s\".", path), false, true, false);
}

void CPaletteEditorDlg::OnCommand(int id) {
  switch (id) {
    case kEditorApply: ApplyCount(); break;
    case kEditorLoad: LoadPalette(); break;
    case kEditorSave: SavePalette(); break;
    case kEditorHelp: ShowDialogHelp({"book5.hlp", 35, "book5/palette.htm"}); break;
    case kEditorAbout: ShowAboutBox(); break;
    // EditPalette takes 1 as the sign to copy the work back; Cancel and the caption's X both end
    // with 2 and drop it.
    case kEditorOk: EndDialog(1); break;
    case kEditorCancel:
    case kEditorX: EndDialog(2); break;
    // The range buttons have no cases of their own; RangeOperation sorts them out by id.
    default: RangeOperation(id); break;
  }
}
