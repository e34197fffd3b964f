/*
 * Builds the dialog's control list in code and moves true colour map settings between the map and
 * the controls. Fill writes settings into the controls and Read turns them back into settings held
 * to their ranges; the map itself changes in the Apply command, which stores what Read returns and
 * rebuilds. Edits and colour wells update each other, and loading_ is raised around writes made by
 * the program so that the change handlers do not answer them.
 */
#include "dialogs/palette_options_dlg.h"

#include <algorithm>
#include <vector>

#include "dialogs/dialog_services.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

const PaletteOptionsRow kPaletteOptionsRows[8] = {
    {{1196, 1197, 1198}, {1044, 1045, 1325}, 1181}, {{1199, 1200, 1201}, {1326, 1327, 1328}, 1182},
    {{1202, 1203, 1204}, {1329, 1330, 1331}, 1184}, {{1205, 1206, 1207}, {1332, 1333, 1334}, 1183},
    {{1210, 1215, 1231}, {1335, 1336, 1337}, 1188}, {{1234, 1235, 1236}, {1338, 1339, 1340}, 1187},
    {{1239, 1240, 1241}, {1341, 1342, 1343}, 1185}, {{1224, 1225, 1226}, {1344, 1345, 1346}, 1186},
};

namespace {

constexpr int kRowLabels[8] = {1172, 1173, 1174, 1176, 1177, 1178, 1179, 1180};
constexpr const char* kRowTexts[8] = {"Color #1", "Color #2", "Color #3", "Color #4",
                                      "Color #5", "Color #6", "Color #7", "Shade"};

// The eight colour rows stand 13 units apart from y = 50, which puts the shade row at 141, inside
// the Colors group that ends at 162. In a row each edit is 24 wide with its spin directly after
// it, and the next pair starts 36 further right.
std::vector<DialogControl> BuildControls() {
  std::vector<DialogControl> controls = {
      {1140, ControlKind::kGroupBox, "Size", 4, 4, 178, 30, 0, FrameKind::kGroupTitle},
      {1171, ControlKind::kText, "Gradation size", 10, 17, 50, 10, kStyleLeft},
      {kOptionsSize, ControlKind::kEdit, "", 62, 15, 26, 12},
      {kOptionsSizeSpin, ControlKind::kSpin, "", 88, 15, 9, 12},
      {1175, ControlKind::kText, "Memory Size", 104, 17, 42, 10, kStyleLeft},
      {kOptionsMemory, ControlKind::kText, "", 146, 17, 32, 10, kStyleLeft},
      {1139, ControlKind::kGroupBox, "Colors", 4, 38, 178, 124, 0, FrameKind::kGroupTitle},
  };
  for (int row = 0; row < 8; ++row) {
    const int y = 50 + 13 * row;
    controls.push_back({kRowLabels[row], ControlKind::kText, kRowTexts[row], 10, y + 2, 32, 10, kStyleLeft});
    for (int c = 0; c < 3; ++c) {
      controls.push_back({kPaletteOptionsRows[row].edits[c], ControlKind::kEdit, "", 44 + 36 * c, y, 24, 12});
      controls.push_back({kPaletteOptionsRows[row].spins[c], ControlKind::kSpin, "", 68 + 36 * c, y, 9, 12});
    }
    controls.push_back({kPaletteOptionsRows[row].well, ControlKind::kColorWell, "", 154, y + 1, 22, 10});
  }
  const DialogControl tail[] = {
      {1141, ControlKind::kGroupBox, "Options", 4, 166, 178, 34, 0, FrameKind::kGroupTitle},
      {kOptionsScale, ControlKind::kCheckBox, "Show vertical scale", 10, 177, 160, 10},
      {kOptionsShading, ControlKind::kCheckBox, "Compute vertical shading", 10, 188, 160, 10},
      {kOptionsApply, ControlKind::kButton, "&Apply", 188, 8, 46, 14},
      {kOptionsCancel, ControlKind::kButton, "Cancel", 188, 26, 46, 14},
      {kOptionsLoad, ControlKind::kSysButton, "Load", 188, 48, 14, 14},
      {kOptionsSave, ControlKind::kSysButton, "Save", 204, 48, 14, 14},
      {kOptionsReset, ControlKind::kSysButton, "Reset", 220, 48, 14, 14},
      {kOptionsHelp, ControlKind::kSysButton, "Help", 188, 64, 14, 14},
      {kOptionsAbout, ControlKind::kSysButton, "About", 204, 64, 14, 14},
      {kOptionsX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
  };
  controls.insert(controls.end(), std::begin(tail), std::end(tail));
  // Everything sits right of the window's side caption.
  for (DialogControl& control : controls)
    if (control.frame != FrameKind::kCaptionButton) control.x += 14;
  return controls;
}

// Objects in one file are initialised in the order they are defined, so the control list has to
// stand before the template that uses it.
const std::vector<DialogControl> kControls = BuildControls();
const DialogTemplate kTemplate{"Palette Options", 254, 204, 0, "Ms Sans Serif", 8, kControls};

}  // namespace

int TrueColorMapKilobytes(int size, bool scale) {
  // The product is formed in 64 bits and the division drops the remainder. For size 64 with the
  // scale: (32 + 384) x 64 x 3 = 79872 bytes, which is 78 Kb; without it 73728 bytes, 72 Kb.
  const int64_t n = size;
  return static_cast<int>(((scale ? 32 : 0) + 6 * n) * n * 3 / 1024);
}

CPaletteOptionsDlg::CPaletteOptionsDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

int CPaletteOptionsDlg::Run(CTrueColorMap* map) {
  map_ = map;
  return DoModal();
}

void CPaletteOptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  loading_ = true;
  // Joins an edit to its spin and makes typed text take effect at once: the size edit refreshes
  // the memory figure, a colour edit repaints the well of the row whose ids include it. The signal
  // also fires when the program sets the text, hence the loading_ test.
  auto bind = [this](int editId, int spinId) {
    auto* edit = Item<CVyxEdit>(this, editId);
    auto* spin = Item<CVyxSpinButton>(this, spinId);
    spin->SetBuddy(edit);
    spin->SetRange(0, 255);
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, editId] {
      if (loading_) return;
      if (editId == kOptionsSize) {
        UpdateMemoryText();
        return;
      }
      for (int row = 0; row < 8; ++row)
        if (std::find(std::begin(kPaletteOptionsRows[row].edits), std::end(kPaletteOptionsRows[row].edits), editId) !=
            std::end(kPaletteOptionsRows[row].edits))
          ShowRowColor(row);
    });
  };
  bind(kOptionsSize, kOptionsSizeSpin);
  for (const PaletteOptionsRow& row : kPaletteOptionsRows)
    for (int c = 0; c < 3; ++c) bind(row.edits[c], row.spins[c]);
  // Without a map the dialog opens on the default settings.
  Fill(map_ != nullptr ? map_->Settings() : TrueColorMapSettings{});
  loading_ = false;
  // Comes after loading_ is cleared, because UpdateMemoryText returns at once while it is set.
  UpdateMemoryText();
  const std::pair<int, int> keys[] = {{kOptionsLoad, 1043}, {kOptionsSave, 1067}, {kOptionsReset, 1082},
                                      {kOptionsHelp, 1027}, {kOptionsAbout, 1002}};
  for (auto [id, key] : keys) Item<CVyxSysButton>(this, id)->SetThemeKey(key);
  SetTitle("Orvex Ky - Palette Options");
}

int CPaletteOptionsDlg::Field(int id) const { return Item<CVyxEdit>(this, id)->GetInt(); }

void CPaletteOptionsDlg::Fill(const TrueColorMapSettings& settings) {
  // The former value is put back at the end, since OnInitDialog calls this with loading_ already
  // raised and must keep it so. The wells are painted once afterwards, when the three numbers of a
  // row are complete.
  const bool wasLoading = loading_;
  loading_ = true;
  Item<CVyxEdit>(this, kOptionsSize)->SetInt(settings.size);
  Item<CVyxCheckBox>(this, kOptionsScale)->SetCheck(settings.strip == 1 ? 1 : 0);
  Item<CVyxCheckBox>(this, kOptionsShading)->SetCheck(settings.shading != 0 ? 1 : 0);
  for (int row = 0; row < 8; ++row) {
    const int32_t* colour = row < 7 ? settings.keys[row] : settings.shade;
    for (int c = 0; c < 3; ++c) Item<CVyxEdit>(this, kPaletteOptionsRows[row].edits[c])->SetInt(colour[c]);
  }
  loading_ = wasLoading;
  for (int row = 0; row < 8; ++row) ShowRowColor(row);
}

// Ranges are enforced here and not while typing, so a typed size of 4000 stays visible in the edit
// but is read as 255.
TrueColorMapSettings CPaletteOptionsDlg::Read() const {
  TrueColorMapSettings settings;
  settings.size = std::clamp(Field(kOptionsSize), kMinTrueColorMapSize, kMaxTrueColorMapSize);
  settings.strip = Item<CVyxCheckBox>(this, kOptionsScale)->GetCheck() != 0 ? 1 : 0;
  settings.shading = Item<CVyxCheckBox>(this, kOptionsShading)->GetCheck() != 0 ? 1 : 0;
  for (int row = 0; row < 8; ++row) {
    int32_t* colour = row < 7 ? settings.keys[row] : settings.shade;
    for (int c = 0; c < 3; ++c) colour[c] = std::clamp(Field(kPaletteOptionsRows[row].edits[c]), 0, 255);
  }
  return settings;
}

void CPaletteOptionsDlg::UpdateMemoryText() {
  if (loading_) return;
  // Held to the same limits as in Read, so the figure belongs to the size that Apply would use,
  // not to the number typed.
  const int size = std::clamp(Field(kOptionsSize), kMinTrueColorMapSize, kMaxTrueColorMapSize);
  const bool scale = Item<CVyxCheckBox>(this, kOptionsScale)->GetCheck() != 0;
  Item<CVyxText>(this, kOptionsMemory)->SetText(QString("%1 Kb").arg(TrueColorMapKilobytes(size, scale)));
}

void CPaletteOptionsDlg::ShowRowColor(int row) {
  const PaletteOptionsRow& r = kPaletteOptionsRows[row];
  Item<CColorWell>(this, r.well)->SetRGB(Field(r.edits[0]), Field(r.edits[1]), Field(r.edits[2]));
}

void CPaletteOptionsDlg::OnValueChanged(QWidget* control) {
  // A well picked a new colour: its row's edits take it.
  if (loading_) return;
  const int id = ControlId(control);
  for (const PaletteOptionsRow& row : kPaletteOptionsRows) {
    if (row.well != id) continue;
    int rgb[3];
    Item<CColorWell>(this, id)->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
    // Without the flag, setting the first edit would send its new value together with two old ones
    // back to the well.
    loading_ = true;
    for (int c = 0; c < 3; ++c) Item<CVyxEdit>(this, row.edits[c])->SetInt(rgb[c]);
    loading_ = false;
  }
}

void CPaletteOptionsDlg::OnCommand(int id) {
  switch (id) {
    case kOptionsApply:
      if (map_ != nullptr) {
        // The settings go in before Build, which makes the map from them.
        map_->Settings() = Read();
        map_->Build();
      }
      EndDialog(1);
      break;
    // The scale strip adds 32 columns to the picture, so the figure changes. Shading has no part
    // in the size formula and needs no case here.
    case kOptionsScale: UpdateMemoryText(); break;
    case kOptionsCancel:
    case kOptionsX: EndDialog(2); break;
    case kOptionsLoad: {
      // Loading works on a scratch copy and fills the controls on the answer 1 only. The map keeps
      // its settings until Apply.
      TrueColorMapSettings scratch = Read();
      if (LoadTrueColorMapWithDialog(&scratch) == 1) {
        Fill(scratch);
        // Fill keeps the size edit's handler quiet, so the figure is refreshed separately.
        UpdateMemoryText();
      }
      break;
    }
    // Read holds the values to their ranges first, so the file gets what Apply would store.
    case kOptionsSave: SaveTrueColorMapWithDialog(Read()); break;
    case kOptionsReset: Fill(TrueColorMapSettings{}); break;
    case kOptionsHelp: ShowDialogHelp({"book3.hlp", 37, "book3/palette.htm"}); break;
    case kOptionsAbout: ShowAboutBox(); break;
    default: break;
  }
}
