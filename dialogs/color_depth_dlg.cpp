/*
 * Lets the user pick a number of colours, a palette and a dithering mode, and rewrites the picture
 * to match. OnInitDialog restores the last choices from the settings, and Apply stores them again
 * before it touches the picture. DepthRule and PaletteRule enable and disable controls, and both
 * stand still while loading_ is set. Apply then takes one of three ways: 24 bits changes nothing,
 * an adaptive palette is reduced in a copy, and the other palettes work on the picture in place
 * after the undo snapshot.
 */
#include "dialogs/color_depth_dlg.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/picture_sizes.h"
#include "engine/color_reduction.h"
#include "picture/picture_memory.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kSection = "ColorChange";

// kStyleGroup stands on the first radio of each set, so the dithering choice and the palette
// choice are made separately.
const DialogControl kControls[] = {
    {1151, ControlKind::kGroupBox, "Resolution", 32, 10, 180, 44, 0, FrameKind::kGroupTitle},
    {kDepthColorDepthLabel, ControlKind::kText, "Color depth", 38, 24, 44, 10, kStyleLeft},
    {kDepthList, ControlKind::kCombo, "", 84, 22, 122, 120},
    {kDepthCountLabel, ControlKind::kText, "# of colors", 38, 38, 44, 10, kStyleLeft},
    {kDepthCount, ControlKind::kEdit, "", 84, 36, 40, 12},
    {kDepthCountSpin, ControlKind::kSpin, "", 124, 36, 9, 12},
    {1138, ControlKind::kGroupBox, "Dithering", 32, 58, 78, 40, 0, FrameKind::kGroupTitle},
    {kDepthErrorDithering, ControlKind::kRadio, "Error dithering", 38, 70, 68, 10, kStyleGroup},
    {kDepthNearest, ControlKind::kRadio, "Nearest color", 38, 82, 68, 10},
    {1139, ControlKind::kGroupBox, "Palette", 114, 58, 98, 52, 0, FrameKind::kGroupTitle},
    {kDepthSystem, ControlKind::kRadio, "System", 120, 70, 68, 10, kStyleGroup},
    {kDepthAdaptive, ControlKind::kRadio, "Adaptive ( optimized )", 120, 82, 90, 10},
    {kDepthCustom, ControlKind::kRadio, "Custom", 120, 94, 68, 10},
    {kDepthHelp, ControlKind::kSysButton, "Help", 20, 116, 12, 12},
    {kDepthAbout, ControlKind::kSysButton, "About", 34, 116, 12, 12},
    {kDepthApply, ControlKind::kButton, "&Apply...", 106, 116, 50, 12, kStyleGroup},
    {kDepthCancel, ControlKind::kButton, "&Cancel", 162, 116, 50, 12},
    {kDepthX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
constexpr DialogHelp kHelp{"book5.hlp", 7, "book5/colordepth.htm"};
const DialogTemplate kTemplate{"Change Color Depth", 220, 134, 0, "Ms Sans Serif", 8, kControls};

// Each item carries the colour count it stands for. Two values are special: 0 asks for no
// reduction, and -1 sends Apply to the typed count. The values are what the settings store, so
// changing one alters how a stored choice is read.
constexpr std::pair<const char*, int> kDepths[] = {
    {"2 Colors (1 bit)", 2},          {"4 Colors (2 bits)", 4},
    {"8 Colors (3 bits)", 8},         {"16 Colors (4 bits)", 16},
    {"32 Colors (5 bits)", 32},       {"64 Colors (6 bits)", 64},
    {"128 Colors (7 bits)", 128},     {"256 Colors (8 bits)", 256},
    {"32728 Colors (15 bits)", 32728}, {"65536 Colors (16 bits)", 65536},
    {"16 Million Colors (24 bits)", 0}, {"Other...", -1},
};
// "Other..." has to stay the last entry, as its index is taken from the table's size: 12 entries
// give 11.
constexpr int kOtherDepthItem = static_cast<int>(std::size(kDepths)) - 1;

}  // namespace

// A depth of 0 would come back as a count of 0, so Apply returns for it before calling this.
int ColorDepthCount(int depthValue, int typedCount) {
  return depthValue == -1 ? ClampPictureSide(typedCount) : depthValue;
}

CColorDepthDlg::CColorDepthDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CColorDepthDlg::~CColorDepthDlg() = default;

void CColorDepthDlg::Attach(CPicture* picture, ColorDepthInput input) {
  picture_ = picture;
  input_ = std::move(input);
  show();
}

int CColorDepthDlg::Run(CPicture* picture, ColorDepthInput input) {
  picture_ = picture;
  input_ = std::move(input);
  return DoModal();
}

// The id must name a radio button of kControls; for another control the cast gives null.
bool CColorDepthDlg::Checked(int id) const { return dynamic_cast<CVyxRadio*>(GetDlgItem(id))->GetCheck() != 0; }

void CColorDepthDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // Holds both rules off while the controls are filled in, so none is enabled or disabled from a
  // half-loaded state. DepthRule runs once at the end instead.
  loading_ = true;
  const int help[] = {kDepthHelp};
  SetPictureButtonKeys(*this, {}, help, kDepthAbout);
  auto* list = dynamic_cast<CVyxComboBox*>(GetDlgItem(kDepthList));
  for (auto [text, value] : kDepths) list->AddString(text, value);
  const int depth = ReadSettingInt(kSection, "ColorDepth", 0);
  // A stored depth that names no item shows "Other...", which is what it reads as.
  const auto item = std::find_if(std::begin(kDepths), std::end(kDepths), [depth](const auto& d) { return d.second == depth; });
  list->setCurrentIndex(item != std::end(kDepths) ? static_cast<int>(item - std::begin(kDepths)) : kOtherDepthItem);
  // Connected after the stored item is selected, so restoring it does not set off the rule.
  QObject::connect(list, &QComboBox::currentIndexChanged, this, [this] { DepthRule(); });
  auto* count = dynamic_cast<CVyxEdit*>(GetDlgItem(kDepthCount));
  auto* spin = dynamic_cast<CVyxSpinButton*>(GetDlgItem(kDepthCountSpin));
  spin->SetBuddy(count);
  spin->SetRange(1, kMaxPictureSide);
  count->SetInt(ReadSettingInt(kSection, "n Colors", 256, 1, kMaxPictureSide));
  dynamic_cast<CVyxRadio*>(GetDlgItem(ReadSettingInt(kSection, "DitherMode", 1) ? kDepthErrorDithering : kDepthNearest))
      ->SetCheck(1, 1);
  // 0 is the system palette and 2 the custom one; another stored number, such as 7, falls back to
  // adaptive.
  const int palette = ReadSettingInt(kSection, "PaletteType", 1);
  dynamic_cast<CVyxRadio*>(GetDlgItem(palette == 0 ? kDepthSystem : palette == 2 ? kDepthCustom : kDepthAdaptive))
      ->SetCheck(1, 1);
  SetTitle("Orvex Ky - Change Color Depth");
  loading_ = false;
  DepthRule();
}

// With 24 bits chosen nothing is reduced, so everything but the depth list itself is disabled.
void CColorDepthDlg::DepthRule() {
  if (loading_) return;
  const bool on = dynamic_cast<CVyxComboBox*>(GetDlgItem(kDepthList))->GetCurValue() != 0;
  for (int id : {kDepthErrorDithering, kDepthNearest, kDepthSystem, kDepthAdaptive, kDepthCustom, kDepthCount,
                 kDepthCountSpin, kDepthCountLabel})
    GetDlgItem(id)->setEnabled(on);
}

// A custom palette brings its own colours, so the depth and the count have no say. The count can
// be enabled again without looking at the depth, because DepthRule keeps the palette radios
// disabled while the depth is 0.
void CColorDepthDlg::PaletteRule() {
  if (loading_) return;
  const bool on = !Checked(kDepthCustom);
  for (int id : {kDepthColorDepthLabel, kDepthList, kDepthCountLabel, kDepthCount, kDepthCountSpin})
    GetDlgItem(id)->setEnabled(on);
}

void CColorDepthDlg::Apply() {
  const int dither = Checked(kDepthNearest) ? 0 : 1;
  const int palette = Checked(kDepthSystem) ? 0 : Checked(kDepthCustom) ? 2 : 1;
  const int depth = dynamic_cast<CVyxComboBox*>(GetDlgItem(kDepthList))->GetCurValue();
  const int typed = dynamic_cast<CVyxEdit*>(GetDlgItem(kDepthCount))->GetInt();
  // Stored before the work starts, so the choices are remembered even when the reduction is
  // refused or stopped.
  WriteSettingInt(kSection, "ColorDepth", depth);
  WriteSettingInt(kSection, "n Colors", typed);
  WriteSettingInt(kSection, "DitherMode", dither);
  WriteSettingInt(kSection, "PaletteType", palette);
  // Ends as applied without a snapshot, since the picture is not touched.
  if (depth == 0) {
    EndDialog(1);
    return;
  }
  const int count = ColorDepthCount(depth, typed);
  platform::WaitCursorScope wait;
  const ProgressOps* progress = platform::Ui().MainWindowProgress();
  if (palette == 1) {
    // The colours are reduced in a copy that the picture takes over once whole: a reduction the memory
    // refuses or the user stops leaves the picture as it was.
    PictureRefusalWatch refusals;
    int reduced = 0;
    bool refused = false;
    // Busy is begun and ended by hand here, so that it is over before the memory message is shown.
    platform::BeginBusy();
    try {
      reduced = ReduceColorsOfCopy(picture_, count, dither, progress, input_.saveUndo);
    } catch (const std::bad_alloc&) {
      refused = true;
    }
    platform::EndBusy();
    if (refused) ShowOutOfMemory(refusals.Refused());
    // Only a full reduction answers 1. After a refusal reduced is still 0, and the dialog ends
    // like a cancelled one.
    EndDialog(reduced == 1 ? 1 : 2);
    return;
  }
  {
    const platform::BusyScope busy;
    // The snapshot has to precede the change to 24 bits, or undo would bring back the converted
    // picture.
    if (input_.saveUndo) input_.saveUndo();
    SetPictureBitCount(picture_, 24);
    if (palette == 2 && input_.editPalette) {
      // At least one whole triple is needed; 6 bytes make 2 entries. After a cancelled editor the
      // mapping is skipped, yet the dialog still ends with 1.
      if (std::optional<std::vector<uint8_t>> entries = input_.editPalette(); entries && entries->size() >= 3)
        ApplyPalette(picture_, 0, 0, picture_->GetWidth(), picture_->GetHeight(), static_cast<int>(entries->size() / 3),
                     entries->data(), dither, progress);
    }
  }
  EndDialog(1);
}

void CColorDepthDlg::OnCommand(int id) {
  switch (id) {
    case kDepthHelp: ShowDialogHelp(kHelp); break;
    case kDepthAbout: ShowAboutBox(); break;
    case kDepthApply: Apply(); break;
    case kDepthCancel:
    case kDepthX: EndDialog(2); break;
    // The radios of this set change only what PaletteRule enables; the choice itself is read in
    // Apply.
    case kDepthSystem:
    case kDepthAdaptive:
    case kDepthCustom: PaletteRule(); break;
    default: break;
  }
}
