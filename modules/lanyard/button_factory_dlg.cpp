/*
 * Lets the user set up a button effect side by side and shows it on a copy of the caller's
 * picture. The controls stand for all checked sides at once: ShowSideControls fills them from
 * settings_, and StoreSideControls writes them back to the checked sides. Nearly every edit goes
 * through RefreshPreview, which stores first and then renders. The mixed flags keep values that
 * differ between sides from being overwritten, and settingControls_ silences change signals while
 * code fills the controls. Presets and loaded files replace settings_ and must be shown before
 * anything is stored again.
 */
#include "modules/lanyard/button_factory_dlg.h"

#include <QIntValidator>
#include <QListWidget>
#include <cstring>
#include <memory>
#include <string>

#include "include/ovx_dialogs.h"
#include "modframe/module_help.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/button_resources.h"
#include "modules/lanyard/dialog_item.h"
#include "modules/lanyard/pane_buttons.h"
#include "modules/lanyard/webtools/button_file.h"
#include "modules/lanyard/webtools/button_render.h"
#include "modules/lanyard/webtools/button_settings.h"
#include "modules/lanyard/webtools/button_settings_store.h"
#include "picture/file_helpers.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kSection = "ButtonsFactory";
constexpr int kHelpGlyph = 1027;
constexpr int kLoadGlyph = 1043;
// Value of the blank unit entry. It stands beside 0 (pixels) and 1 (percent), which are the values
// a side's percent field takes from the combo; this one is only for display and is never written
// to a side.
constexpr int kUnitMixed = 2;
constexpr const char* kLbdFilter = "Lanyard Button Description File (*.lbd)|*.lbd|All Files (*.*)|*.*||";
// Pane buttons in the order of their ids (save, copy, view, export), as pane actions.
constexpr int kPaneOrder[4] = {kPaneSave, kPaneCopy, kPaneView, kPaneExport};
// The position in this array is the index into settings_.sides, so the order must stay the order
// of the sides there.
constexpr int kSideBoxes[4] = {kButtonLeft, kButtonTop, kButtonRight, kButtonBottom};

// A caption that belongs to a control takes that control's id minus 1000. The four pane buttons
// need consecutive ids, because the code reaches them as kButtonPaneSave + i and tests them as a
// range.
const DialogControl kButtonControls[] = {
    {kButtonPreviewPane, ControlKind::kPictureView, "Preview", 26, 6, 150, 100, 0, FrameKind::kSunken},
    {kButtonPaneSave, ControlKind::kSysButton, "Save", 112, 109, 16, 11},
    {kButtonPaneCopy, ControlKind::kSysButton, "Copy", 128, 109, 16, 11},
    {kButtonPaneView, ControlKind::kSysButton, "View", 144, 109, 16, 11},
    {kButtonPaneExport, ControlKind::kSysButton, "Export", 160, 109, 16, 11},
    {kButtonWidthText, ControlKind::kText, "", 26, 110, 42, 9, kStyleLeft},
    {kButtonHeightText, ControlKind::kText, "", 68, 110, 44, 9, kStyleLeft},
    {kButtonLibrary, ControlKind::kCustom, "Library", 182, 6, 150, 100, 0, FrameKind::kSunken},
    {kButtonLoad, ControlKind::kSysButton, "Load", 300, 109, 16, 11},
    {kButtonSaveFile, ControlKind::kSysButton, "Save", 316, 109, 16, 11},
    {kButtonLeft, ControlKind::kCheckBox, "Left", 26, 126, 38, 10, kStyleGroup},
    {kButtonTop, ControlKind::kCheckBox, "Top", 68, 126, 38, 10},
    {kButtonRight, ControlKind::kCheckBox, "Right", 110, 126, 38, 10},
    {kButtonBottom, ControlKind::kCheckBox, "Bottom", 152, 126, 38, 10},
    {kButtonSize - 1000, ControlKind::kText, "Size :", 26, 144, 30, 9, kStyleLeft | kStyleGroup},
    {kButtonSize, ControlKind::kEdit, "", 58, 142, 36, 12},
    {kButtonSizeSpin, ControlKind::kSpin, "", 94, 142, 10, 12},
    {kButtonUnit, ControlKind::kCombo, "", 110, 142, 60, 60},
    {kButtonColor - 1000, ControlKind::kText, "Color :", 26, 160, 30, 9, kStyleLeft},
    {kButtonColor, ControlKind::kColorWell, "", 58, 158, 24, 12},
    {kButtonShade, ControlKind::kCheckBox, "Shade", 88, 160, 38, 10},
    {kButtonShadeColor, ControlKind::kColorWell, "", 126, 158, 24, 12},
    {kButtonInvert, ControlKind::kCheckBox, "Invert", 154, 160, 40, 10},
    {kButtonTransparency - 1000, ControlKind::kText, "Trans.", 26, 176, 30, 9, kStyleLeft},
    {kButtonTransparency, ControlKind::kEdit, "", 58, 174, 36, 12},
    {kButtonTransparencySpin, ControlKind::kSpin, "", 94, 174, 10, 12},
    {kButtonTransparencySpin - 1000, ControlKind::kText, "%", 108, 176, 10, 9, kStyleLeft},
    {kButtonStretch, ControlKind::kCheckBox, "Stretch picture", 200, 126, 100, 10, kStyleGroup},
    {kButtonFill, ControlKind::kCheckBox, "Fill background with solid color", 200, 142, 110, 10},
    {kButtonBackground, ControlKind::kColorWell, "", 312, 140, 20, 12},
    {kButtonPreviewButton, ControlKind::kButton, "&Preview", 200, 172, 50, 14},
    {kButtonEnablePreview, ControlKind::kCheckBox, "Enable Preview", 256, 174, 76, 10},
    {2064, ControlKind::kLine, "", 26, 192, 306, 2},
    {kButtonHelpButton, ControlKind::kButton, "&Help...", 170, 198, 50, 14},
    {kButtonOk, ControlKind::kButton, "&OK", 226, 198, 50, 14},
    {kButtonCancel, ControlKind::kButton, "&Cancel", 282, 198, 50, 14},
    {kButtonHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kButtonClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kButtonTemplate{"Brelix Lanyard - Button Factory", 338, 218, 0, "MS Sans Serif", 8,
                                     kButtonControls};

// Builds the library list, the one control of the template with the custom kind, and answers null
// for every other id. Static movement keeps the user from dragging the icons out of place.
QWidget* MakeButtonControl(const DialogControl& control, QWidget* parent) {
  if (control.id != kButtonLibrary) return nullptr;
  auto* list = new QListWidget(parent);
  list->setViewMode(QListView::IconMode);
  list->setResizeMode(QListView::Adjust);
  list->setMovement(QListView::Static);
  list->setWordWrap(true);
  return list;
}

bool SameColor(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 3) == 0; }

// Colours are kept as blue, green, red, while SetRGB takes red first: the bytes {210, 120, 40}
// become SetRGB(40, 120, 210).
void SetWell(CVyxWindow* dialog, int id, const uint8_t* bgr) {
  ControlOf<CColorWell>(dialog, id)->SetRGB(bgr[2], bgr[1], bgr[0]);
}

void GetWell(const CVyxWindow* dialog, int id, uint8_t* bgr) { ControlOf<CColorWell>(dialog, id)->GetColorBytes(bgr); }

// The edit's number, or nothing when it is empty (a mixed value left as it is).
bool EditValue(const CVyxWindow* dialog, int id, int* value) {
  // On a false return *value is left untouched, so the caller has to test the result before using
  // the number.
  auto* edit = ControlOf<CVyxEdit>(dialog, id);
  if (edit->text().trimmed().isEmpty()) return false;
  *value = edit->GetInt();
  return true;
}

}  // namespace

// Draws each preset once, on the first call, and keeps the pictures for the rest of the run. Entry
// i belongs to preset i. The list may be shorter than the presets, or empty when the sample does
// not load, and that result is kept too, so users must check the index.
const std::vector<std::unique_ptr<CPicture>>& ButtonPresetThumbnails() {
  static const std::vector<std::unique_ptr<CPicture>> thumbnails = [] {
    std::vector<std::unique_ptr<CPicture>> made;
    const std::unique_ptr<CPicture> sample = LoadTgaResource(kButtonSampleResource);
    if (!sample) return made;
    for (const ButtonSettings& preset : ButtonPresets()) {
      CPicture drawn;
      // Each preset starts from a fresh copy of the sample; rendering on a shared picture would
      // pile one effect on another.
      drawn.Copy(sample.get());
      RenderButton(&drawn, &preset);
      auto framed = std::make_unique<CPicture>();
      // Two pixels more each way leave room for a one-pixel black frame: a drawing of 64 x 32
      // gives 66 x 34. Stopping here, rather than skipping the preset, keeps the remaining indexes
      // in step with the presets.
      if (framed->Create(drawn.GetWidth() + 2, drawn.GetHeight() + 2) != 1) break;
      for (int y = 0; y < framed->GetHeight(); ++y) std::memset(framed->GetRow(y), 0, 3 * framed->GetWidth());
      // Row y goes to row y + 1, and the 3 bytes skipped at its start are one pixel, so the
      // frame's zeroed edge stays on all four sides.
      for (int y = 0; y < drawn.GetHeight(); ++y)
        std::memcpy(framed->GetRow(y + 1) + 3, drawn.GetRow(y), 3 * static_cast<size_t>(drawn.GetWidth()));
      made.push_back(std::move(framed));
    }
    return made;
  }();
  return thumbnails;
}

CButtonFactoryDlg::CButtonFactoryDlg() : CVyxWindow(&kButtonTemplate, nullptr, MakeButtonControl) {}

// Keeps only the pointer, so the picture must outlive the dialog. The effect is rendered into
// work_, not into the caller's picture: 1 tells the caller that the settings were accepted and
// written, and every other ending gives 2.
int CButtonFactoryDlg::Run(CPicture* picture) {
  source_ = picture;
  return DoModal() == 1 ? 1 : 2;
}

void CButtonFactoryDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // Held up while the controls are filled; otherwise an early change signal could store
  // half-filled controls over the settings just read.
  settingControls_ = true;
  settings_ = DefaultButtonSettings();
  ReadButtonSettings(&settings_);
  ControlOf<CVyxPicture>(this, kButtonPreviewPane)->ShowPicture(source_, 1);

  ControlOf<CVyxSysButton>(this, kButtonHelp)->SetThemeKey(kHelpGlyph);
  for (int i = 0; i < 4; ++i) ControlOf<CVyxSysButton>(this, kButtonPaneSave + i)->SetThemeKey(kPaneGlyphs[kPaneOrder[i]]);
  ControlOf<CVyxSysButton>(this, kButtonLoad)->SetThemeKey(kLoadGlyph);
  ControlOf<CVyxSysButton>(this, kButtonSaveFile)->SetThemeKey(kPaneGlyphs[kPaneSave]);
  SetTitle("Brelix Lanyard - Button Factory");

  auto* unit = ControlOf<CVyxComboBox>(this, kButtonUnit);
  unit->AddString("Pixels", 0);
  unit->AddString("Percent", 1);
  unit->AddString("", kUnitMixed);
  for (int id : {kButtonSize, kButtonTransparency}) {
    auto* edit = ControlOf<CVyxEdit>(this, id);
    // An empty edit shows sides whose values differ, and leaves them so.
    edit->SetKeepBlank(true);
    edit->setValidator(new QIntValidator(0, 32000, edit));
  }
  ControlOf<CVyxSpinButton>(this, kButtonSizeSpin)->SetBuddy(ControlOf<CVyxEdit>(this, kButtonSize));
  ControlOf<CVyxSpinButton>(this, kButtonSizeSpin)->SetRange(0, kMaxButtonSideSize);
  ControlOf<CVyxSpinButton>(this, kButtonTransparencySpin)->SetBuddy(ControlOf<CVyxEdit>(this, kButtonTransparency));
  ControlOf<CVyxSpinButton>(this, kButtonTransparencySpin)->SetRange(0, 100);

  // ShowSideControls needs a checked side to take its values from, so the dialog opens with the
  // left one.
  ControlOf<CVyxCheckBox>(this, kButtonLeft)->SetCheck(1);
  ShowSideControls();
  // ShowSideControls lowers the flag when it ends, so it is raised again for the rest of the
  // setup.
  settingControls_ = true;
  ControlOf<CVyxText>(this, kButtonWidthText)->setText(QString("Width: %1").arg(source_->GetWidth()));
  ControlOf<CVyxText>(this, kButtonHeightText)->setText(QString("Height: %1").arg(source_->GetHeight()));
  ControlOf<CVyxCheckBox>(this, kButtonEnablePreview)->SetCheck(ReadModuleSettingInt(kSection, "bEnablePreview", 0) != 0);
  FillLibrary();

  // textChanged also fires when code sets the text, not just on typing. RefreshPreview returns at
  // once while settingControls_ is up, which is what tells the two apart.
  for (int id : {kButtonSize, kButtonTransparency})
    connect(ControlOf<CVyxEdit>(this, id), &QLineEdit::textChanged, this, [this] { RefreshPreview(false); });
  connect(unit, &QComboBox::currentIndexChanged, this, [this] {
    if (settingControls_) return;
    // The pick now counts for all checked sides. If it is the blank entry, StoreSideControls still
    // leaves the units alone.
    unitMixed_ = false;
    RefreshPreview(false);
  });
  connect(ControlOf<QListWidget>(this, kButtonLibrary), &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ChoosePreset(ControlOf<QListWidget>(this, kButtonLibrary)->row(item)); });
  // From here on changes count as the user's. The refresh that follows draws the first preview if
  // previews are enabled.
  settingControls_ = false;
  RefreshPreview(false);
}

// Adds one item for each preset in preset order, because a double click passes the item's row to
// ChoosePreset as the preset index; sorting the list would break that. A preset without a
// thumbnail still gets its name. The list owns the items, being given as their parent.
void CButtonFactoryDlg::FillLibrary() {
  auto* list = ControlOf<QListWidget>(this, kButtonLibrary);
  const std::vector<std::unique_ptr<CPicture>>& thumbnails = ButtonPresetThumbnails();
  const std::vector<ButtonSettings>& presets = ButtonPresets();
  if (!thumbnails.empty()) list->setIconSize(QSize(thumbnails[0]->GetWidth(), thumbnails[0]->GetHeight()));
  for (size_t i = 0; i < presets.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromUtf8(presets[i].name), list);
    if (i < thumbnails.size()) {
      const CPicture& picture = *thumbnails[i];
      QImage image(picture.GetWidth(), picture.GetHeight(), QImage::Format_RGB888);
      for (int y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* in = picture.GetRow(y);
        // The target is fetched anew for each row since QImage pads rows to a multiple of 4 bytes:
        // a width of 66 takes 198 bytes of pixels but 200 of storage. The inner loop swaps blue
        // and red.
        uint8_t* out = image.scanLine(y);
        for (int x = 0; x < picture.GetWidth(); ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
      }
      item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
  }
}

// Fills the controls from the checked sides. The first checked side is the reference, and the
// others are compared with it field by field. With top and bottom checked and sizes 10 and 12, top
// is the reference and the size edit goes blank; with equal sizes the number is shown.
void CButtonFactoryDlg::ShowSideControls() {
  // Setting one control would otherwise store all of them. Going from a side with transparency 50
  // to one with 0, the change of the size edit would write the old 50 to the new side before its
  // own value was shown.
  settingControls_ = true;
  int reference = -1;
  for (int side = 0; side < 4 && reference < 0; ++side)
    if (ControlOf<CVyxCheckBox>(this, kSideBoxes[side])->GetCheck()) reference = side;
  // At least one side stays checked: clearing the last box checks the left one again, so an edit
  // always has a side to go to.
  if (reference < 0) {
    ControlOf<CVyxCheckBox>(this, kButtonLeft)->SetCheck(1);
    reference = kSideLeft;
  }
  const ButtonSide& ref = settings_.sides[reference];
  bool sameSize = true, sameTransparency = true, sameColor = true, sameShade = true, sameType = true, sameUnit = true;
  for (int side = 0; side < 4; ++side) {
    if (!ControlOf<CVyxCheckBox>(this, kSideBoxes[side])->GetCheck()) continue;
    const ButtonSide& other = settings_.sides[side];
    sameSize = sameSize && other.size == ref.size;
    sameTransparency = sameTransparency && other.transparency == ref.transparency;
    sameColor = sameColor && SameColor(other.color, ref.color);
    sameShade = sameShade && SameColor(other.shadeColor, ref.shadeColor);
    sameType = sameType && other.type == ref.type;
    sameUnit = sameUnit && other.percent == ref.percent;
  }
  auto* size = ControlOf<CVyxEdit>(this, kButtonSize);
  if (sameSize)
    size->SetInt(ref.size);
  else
    size->SetText(QString());
  auto* transparency = ControlOf<CVyxEdit>(this, kButtonTransparency);
  if (sameTransparency)
    transparency->SetInt(ref.transparency);
  else
    transparency->SetText(QString());
  // The wells receive the reference side's colours even when the sides differ. The flags set next
  // mark them as showing no common colour and stop StoreSideControls from spreading the
  // reference's colour to the others.
  SetWell(this, kButtonColor, ref.color);
  SetWell(this, kButtonShadeColor, ref.shadeColor);
  colorMixed_ = !sameColor;
  shadeMixed_ = !sameShade;
  ControlOf<CColorWell>(this, kButtonColor)->SetNoColor(colorMixed_ ? 1 : 0);
  ControlOf<CColorWell>(this, kButtonShadeColor)->SetNoColor(shadeMixed_ ? 1 : 0);
  ControlOf<CVyxCheckBox>(this, kButtonShade)->SetCheck(ref.type == 1);
  ControlOf<CVyxCheckBox>(this, kButtonInvert)->SetCheck(ref.invert != 0);
  ControlOf<CVyxComboBox>(this, kButtonUnit)->SelectValue(sameUnit ? ref.percent : kUnitMixed);
  unitMixed_ = !sameUnit;
  typeMixed_ = invertMixed_ = !sameType;
  ShowShadeControls();
  ControlOf<CVyxCheckBox>(this, kButtonStretch)->SetCheck(settings_.stretch != 0);
  ControlOf<CVyxCheckBox>(this, kButtonFill)->SetCheck(settings_.fillBackground != 0);
  SetWell(this, kButtonBackground, settings_.backgroundColor);
  GetDlgItem(kButtonBackground)->setEnabled(settings_.fillBackground != 0);
  settingControls_ = false;
}

// Goes by the check box, not by settings_, so it gives the right state straight after a click,
// before the new type has been stored.
void CButtonFactoryDlg::ShowShadeControls() {
  const bool shade = ControlOf<CVyxCheckBox>(this, kButtonShade)->GetCheck() != 0;
  ShowControl(GetDlgItem(kButtonShadeColor), shade);
  ShowControl(GetDlgItem(kButtonInvert), shade);
}

// Writes the controls to every checked side and leaves unchecked sides alone. A field is skipped
// when its edit is blank or its mixed flag is up: with sizes 10 and 20 shown as a blank, changing
// only the shade keeps both sizes. Stretch, fill and background belong to the whole button and are
// stored whatever sides are checked.
void CButtonFactoryDlg::StoreSideControls() {
  int size = 0, transparency = 0;
  const bool hasSize = EditValue(this, kButtonSize, &size);
  const bool hasTransparency = EditValue(this, kButtonTransparency, &transparency);
  const int unit = ControlOf<CVyxComboBox>(this, kButtonUnit)->GetCurValue();
  for (int side = 0; side < 4; ++side) {
    if (!ControlOf<CVyxCheckBox>(this, kSideBoxes[side])->GetCheck()) continue;
    ButtonSide& record = settings_.sides[side];
    // The edit's validator reaches to 32000, beyond the range given to the spin button, so the
    // number passes through the range function before it is kept.
    if (hasSize) record.size = SideSizeInRange(size);
    if (hasTransparency) record.transparency = TransparencyInRange(transparency);
    if (!typeMixed_) record.type = ControlOf<CVyxCheckBox>(this, kButtonShade)->GetCheck() ? 1 : 0;
    if (!invertMixed_) record.invert = ControlOf<CVyxCheckBox>(this, kButtonInvert)->GetCheck() ? 1 : 0;
    if (!colorMixed_) GetWell(this, kButtonColor, record.color);
    if (!shadeMixed_) GetWell(this, kButtonShadeColor, record.shadeColor);
    // Two tests are needed, because the user can pick the blank entry, which clears unitMixed_ but
    // names no unit.
    if (!unitMixed_ && unit != kUnitMixed) record.percent = unit;
  }
  settings_.stretch = ControlOf<CVyxCheckBox>(this, kButtonStretch)->GetCheck() ? 1 : 0;
  settings_.fillBackground = ControlOf<CVyxCheckBox>(this, kButtonFill)->GetCheck() ? 1 : 0;
  GetWell(this, kButtonBackground, settings_.backgroundColor);
}

// Storing comes before the test of the preview box, so settings_ follows the controls even while
// previews are off. force is for the Preview button, which draws regardless of the box. Without a
// drawing the pane keeps its last picture.
void CButtonFactoryDlg::RefreshPreview(bool force) {
  if (settingControls_) return;
  StoreSideControls();
  if (!ControlOf<CVyxCheckBox>(this, kButtonEnablePreview)->GetCheck() && !force) return;
  // Starts again from the source each time, so that repeated edits do not add up on an already
  // rendered picture.
  work_.Copy(source_);
  RenderButton(&work_, &settings_);
  ControlOf<CVyxPicture>(this, kButtonPreviewPane)->ShowPicture(&work_, 0);
}

void CButtonFactoryDlg::ChoosePreset(int index) {
  const std::vector<ButtonSettings>& presets = ButtonPresets();
  // An item that is not in the list has row -1, which ends here.
  if (index < 0 || index >= static_cast<int>(presets.size())) return;
  settings_ = presets[static_cast<size_t>(index)];
  // The controls must show the preset before the refresh, which stores them: in the other order
  // the old values would overwrite the preset on the checked sides.
  ShowSideControls();
  RefreshPreview(false);
}

void CButtonFactoryDlg::LoadFile() {
  const std::string folder = ReadModuleSettingString(nullptr, "OpenFileDir", "");
  // A folder gets a closing slash when it lacks one, so "pics" becomes "pics/". An empty setting
  // stays empty, as a lone slash would mean the root folder.
  char** chosen = ovxDlgOpenFileDialog((folder.empty() || folder.back() == '/' ? folder : folder + "/").c_str(),
                                       "LBD", "Lanyard - Load", kLbdFilter, kFileSelectorOpen, nullptr, nullptr,
                                       nullptr);
  if (chosen == nullptr || chosen[0] == nullptr) return;
  // Loading goes into a copy, so a file that fails partway leaves the current settings and
  // controls as they were.
  ButtonSettings loaded = settings_;
  if (LoadButtonFile(chosen[0], &loaded) != 1) {
    const std::string text = std::string("Error loading file \"") + chosen[0] + "\".";
    ovxDlgMessageBox("Brelix Lanyard", text.c_str(), 0, 1, 0);
    return;
  }
  settings_ = loaded;
  ShowSideControls();
  RefreshPreview(false);
}

void CButtonFactoryDlg::SaveFile() {
  const std::string folder = ReadModuleSettingString(nullptr, "SaveFileDir", "");
  char** chosen = ovxDlgOpenFileDialog((folder.empty() || folder.back() == '/' ? folder : folder + "/").c_str(),
                                       "LBD", "Lanyard - Save", kLbdFilter, 0, nullptr, nullptr, nullptr);
  if (chosen == nullptr || chosen[0] == nullptr) return;
  // Brings settings_ up to what the controls show before it is written to the file.
  StoreSideControls();
  if (SaveButtonFile(chosen[0], &settings_) != 1) {
    const std::string text = std::string("Error saving file \"") + chosen[0] + "\".";
    ovxDlgMessageBox("Brelix Lanyard", text.c_str(), 0, 1, 0);
  }
}

void CButtonFactoryDlg::OnValueChanged(QWidget* control) {
  if (settingControls_) return;
  // A colour the user picks applies to every checked side, also where they differed.
  const int id = ControlId(control);
  // The flags have to fall before RefreshPreview, since StoreSideControls skips a colour still
  // marked as mixed. A change of the background well needs no flag and goes straight to the
  // refresh.
  if (id == kButtonColor) colorMixed_ = false;
  if (id == kButtonShadeColor) shadeMixed_ = false;
  if (id == kButtonColor || id == kButtonShadeColor) static_cast<CColorWell*>(control)->SetNoColor(0);
  RefreshPreview(false);
}

void CButtonFactoryDlg::OnCommand(int id) {
  if (id >= kButtonPaneSave && id <= kButtonPaneExport) {
    // Acts on the picture the pane holds at that moment: the source until a preview has been
    // drawn, the rendered copy afterwards.
    RunPaneAction(kPaneOrder[id - kButtonPaneSave], ControlOf<CVyxPicture>(this, kButtonPreviewPane)->Picture());
    return;
  }
  switch (id) {
    // The box has already changed when this runs, so nothing may be stored first: that would write
    // the values shown for the old selection to a side just checked. Earlier edits are not lost,
    // as each was stored when made.
    case kButtonLeft:
    case kButtonTop:
    case kButtonRight:
    case kButtonBottom: ShowSideControls(); break;
    case kButtonShade:
      // A click sets the type of every checked side.
      typeMixed_ = false;
      ShowShadeControls();
      RefreshPreview(false);
      break;
    case kButtonInvert:
      invertMixed_ = false;
      RefreshPreview(false);
      break;
    case kButtonFill:
      GetDlgItem(kButtonBackground)->setEnabled(ControlOf<CVyxCheckBox>(this, kButtonFill)->GetCheck() != 0);
      RefreshPreview(false);
      break;
    case kButtonStretch:
    case kButtonEnablePreview: RefreshPreview(false); break;
    case kButtonPreviewButton: RefreshPreview(true); break;
    case kButtonLoad: LoadFile(); break;
    case kButtonSaveFile: SaveFile(); break;
    case kButtonHelp:
    case kButtonHelpButton: ShowModuleHelp("lanyard.hlp", 3, "plug-ins/lanyard/buttons.htm"); break;
    case kButtonOk:
      // Only this way out writes the button settings; the state of the preview box is kept on
      // cancelling as well.
      StoreSideControls();
      WriteButtonSettings(&settings_);
      WriteModuleSettingInt(kSection, "bEnablePreview", ControlOf<CVyxCheckBox>(this, kButtonEnablePreview)->GetCheck());
      EndDialog(1);
      break;
    case kButtonCancel:
    case kButtonClose: reject(); break;
    default: break;
  }
}

// Cancel and the X button end here. Edits to settings_ are dropped with the dialog, and the 2
// makes Run report that nothing was accepted.
void CButtonFactoryDlg::reject() {
  WriteModuleSettingInt(kSection, "bEnablePreview", ControlOf<CVyxCheckBox>(this, kButtonEnablePreview)->GetCheck());
  EndDialog(2);
}
