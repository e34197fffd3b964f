/*
 * Lets the user set the size, colour and optional background picture of a new composition, then
 * builds it. OnInitDialog fills the controls from the stored settings and connects the signals,
 * and guard_ keeps the change handlers quiet until it has finished. After that the three colour
 * edits and the colour well update one another, and the chosen document decides which picture
 * controls are enabled. Ok stores the choices, has BuildComposition make the picture and ends the
 * dialog with 1, the one code for which Run hands result_ over.
 */
#include "dialogs/new_composition_dlg.h"

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/picture_sizes.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kSection = "Composition";

// Handlers cast GetDlgItem results to a concrete class and use them at once, so each row's kind
// has to stay in step with the class its id is cast to below. The aspect, position and pane
// controls start disabled because no document is chosen at opening; the combo stays enabled, as it
// is the way to unlock them.
const DialogControl kControls[] = {
    {1141, ControlKind::kGroupBox, "Dimensions", 20, 10, 100, 46, 0, FrameKind::kGroupTitle},
    {1171, ControlKind::kText, "Width", 26, 24, 30, 10, kStyleLeft},
    {kCompositionWidth, ControlKind::kEdit, "", 60, 22, 40, 12},
    {kCompositionWidthSpin, ControlKind::kSpin, "", 100, 22, 9, 12},
    {1172, ControlKind::kText, "Height", 26, 40, 30, 10, kStyleLeft},
    {kCompositionHeight, ControlKind::kEdit, "", 60, 38, 40, 12},
    {kCompositionHeightSpin, ControlKind::kSpin, "", 100, 38, 9, 12},
    {1139, ControlKind::kGroupBox, "Background color", 20, 60, 100, 76, 0, FrameKind::kGroupTitle},
    {1173, ControlKind::kText, "Red", 26, 74, 30, 10, kStyleLeft},
    {kCompositionRed, ControlKind::kEdit, "", 60, 72, 32, 12},
    {kCompositionRedSpin, ControlKind::kSpin, "", 92, 72, 9, 12},
    {1174, ControlKind::kText, "Green", 26, 90, 30, 10, kStyleLeft},
    {kCompositionGreen, ControlKind::kEdit, "", 60, 88, 32, 12},
    {kCompositionGreenSpin, ControlKind::kSpin, "", 92, 88, 9, 12},
    {1175, ControlKind::kText, "Blue", 26, 106, 30, 10, kStyleLeft},
    {kCompositionBlue, ControlKind::kEdit, "", 60, 104, 32, 12},
    {kCompositionBlueSpin, ControlKind::kSpin, "", 92, 104, 9, 12},
    {kCompositionWell, ControlKind::kColorWell, "", 60, 120, 41, 12},
    {1142, ControlKind::kGroupBox, "Background picture", 126, 10, 208, 126, kStyleDisabled, FrameKind::kGroupTitle},
    {kCompositionDocuments, ControlKind::kDocumentCombo, "", 132, 22, 110, 120},
    {kCompositionView, ControlKind::kPictureView, "Background", 132, 38, 110, 70, 0, FrameKind::kSunken},
    {kCompositionWidthLabel, ControlKind::kText, "Width :", 132, 112, 30, 10, kStyleLeft | kStyleDisabled},
    {kCompositionPictureWidth, ControlKind::kText, "", 164, 112, 30, 10, kStyleLeft | kStyleDisabled},
    {kCompositionHeightLabel, ControlKind::kText, "Height :", 132, 122, 30, 10, kStyleLeft | kStyleDisabled},
    {kCompositionPictureHeight, ControlKind::kText, "", 164, 122, 30, 10, kStyleLeft | kStyleDisabled},
    {kCompositionStretch, ControlKind::kRadio, "Stretch", 250, 22, 60, 10, kStyleGroup | kStyleDisabled},
    {kCompositionBestFit, ControlKind::kRadio, "Best fit", 250, 34, 60, 10, kStyleDisabled},
    {kCompositionNormal, ControlKind::kRadio, "Normal", 250, 46, 60, 10, kStyleDisabled},
    {kCompositionPositions[0], ControlKind::kBitmapButton, "Upper-Left Corner", 256, 62, 14, 14, kStyleGroup | kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[1], ControlKind::kBitmapButton, "Top", 272, 62, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[2], ControlKind::kBitmapButton, "Upper-Right Corner", 288, 62, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[3], ControlKind::kBitmapButton, "Left", 256, 78, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[4], ControlKind::kBitmapButton, "Center", 272, 78, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[5], ControlKind::kBitmapButton, "Right", 288, 78, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[6], ControlKind::kBitmapButton, "Lower-Left Corner", 256, 94, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[7], ControlKind::kBitmapButton, "Bottom", 272, 94, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPositions[8], ControlKind::kBitmapButton, "Lower-Right Corner", 288, 94, 14, 14, kStyleDisabled | kStyleTextToolTip},
    {kCompositionPane.save, ControlKind::kSysButton, "Save picture", 200, 112, 12, 12, kStyleDisabled},
    {kCompositionPane.copy, ControlKind::kSysButton, "Copy to clipboard", 214, 112, 12, 12, kStyleDisabled},
    {kCompositionPane.view, ControlKind::kSysButton, "View picture", 228, 112, 12, 12, kStyleDisabled},
    {kCompositionHelp, ControlKind::kSysButton, "Help", 8, 140, 12, 12},
    {kCompositionAbout, ControlKind::kSysButton, "About", 22, 140, 12, 12},
    {kCompositionOk, ControlKind::kButton, "&OK", 230, 140, 50, 12, kStyleGroup},
    {kCompositionCancel, ControlKind::kButton, "&Cancel", 284, 140, 50, 12},
    {kCompositionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
constexpr DialogHelp kHelp{"book4.hlp", 2, "book4/newcomposition.htm"};
const DialogTemplate kTemplate{"New Composition", 340, 158, 0, "Ms Sans Serif", 8, kControls};

constexpr int kColourEdits[] = {kCompositionRed, kCompositionGreen, kCompositionBlue};
// The position buttons' image keys lie three apart: position 0 starts at 2201, position 4 at 2213
// and position 8 at 2225.
constexpr int kFirstPositionKey = 2201;

}  // namespace

CNewCompositionDlg::CNewCompositionDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CNewCompositionDlg::~CNewCompositionDlg() = default;

std::unique_ptr<CPicture> CNewCompositionDlg::Run() {
  // Keeps a picture from an earlier session from surviving into this one. Cancel, X and a failed
  // build end the dialog with 2, so they give null.
  result_.reset();
  if (DoModal() != 1) return nullptr;
  return std::move(result_);
}

int CNewCompositionDlg::Value(int id) const { return dynamic_cast<CVyxEdit*>(GetDlgItem(id))->GetInt(); }

bool CNewCompositionDlg::Checked(int id) const { return dynamic_cast<CVyxRadio*>(GetDlgItem(id))->GetCheck() != 0; }

void CNewCompositionDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // Each row holds the edit, its spin, the highest value, the setting name and the default. With
  // nothing stored the dialog opens at 640 by 480 in white (255, 255, 255).
  const std::tuple<int, int, int, const char*, int> spins[] = {
      {kCompositionWidth, kCompositionWidthSpin, kMaxPictureSide, "Width", 640},
      {kCompositionHeight, kCompositionHeightSpin, kMaxPictureSide, "Height", 480},
      {kCompositionRed, kCompositionRedSpin, 255, "Red", 255},
      {kCompositionGreen, kCompositionGreenSpin, 255, "Green", 255},
      {kCompositionBlue, kCompositionBlueSpin, 255, "Blue", 255}};
  for (auto [edit, spin, top, value, fallback] : spins) {
    auto* arrows = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spin));
    auto* box = dynamic_cast<CVyxEdit*>(GetDlgItem(edit));
    arrows->SetBuddy(box);
    arrows->SetRange(0, top);
    box->SetInt(ReadSettingInt(kSection, value, fallback, 0, top));
  }
  const QColor colour(Value(kCompositionRed), Value(kCompositionGreen), Value(kCompositionBlue));
  dynamic_cast<CVyxColor*>(GetDlgItem(kCompositionWell))->SetColor(QColorToColorRef(colour));
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kCompositionView));
  view->surroundColor = colour;
  const int help[] = {kCompositionHelp};
  SetPictureButtonKeys(*this, kCompositionPane, help, kCompositionAbout);
  // Connected after the edits were filled, so loading the settings raises none of these signals.
  for (int id : kColourEdits)
    QObject::connect(dynamic_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this, [this] { ColourEdited(); });
  for (int i = 0; i < 9; ++i)
    dynamic_cast<COvXButton*>(GetDlgItem(kCompositionPositions[i]))->SetThemeImages(kFirstPositionKey + 3 * i, false);
  // Stored aspect 0 checks Best fit and 1 checks Stretch; any other number, the default 2
  // included, checks Normal.
  const int aspect = ReadSettingInt(kSection, "BackPicAspect", 2);
  dynamic_cast<CVyxRadio*>(GetDlgItem(aspect == 0 ? kCompositionBestFit : aspect == 1 ? kCompositionStretch : kCompositionNormal))
      ->SetCheck(1, 1);
  PositionRule();
  const int position = ReadSettingInt(kSection, "BackPicPos", 4);
  // A stored position outside 0 to 8 becomes 4, the centre; passed on as it is, it would leave no
  // button down.
  Latch(position >= 0 && position < 9 ? position : 4);
  auto* documents = dynamic_cast<CDocumentCombo*>(GetDlgItem(kCompositionDocuments));
  // Filling before connecting keeps the combo's own index changes away from ChooseDocument, so the
  // view and the controls are put into their empty state by hand below.
  documents->FillDocuments();
  QObject::connect(documents, &QComboBox::currentIndexChanged, this, [this] { ChooseDocument(); });
  view->SetPicture(nullptr, 1, 1);
  PictureControls(false);
  SetTitle("Orvex Ky - New Composition");
  // From here on changes are acted on; without this line ChooseDocument, ColourEdited and
  // OnValueChanged would return at once for good.
  guard_ = false;
}

// A stretched picture covers the whole composition, so a position has meaning just for Normal and
// Best fit. The radios are read as they stand, so the check must already have moved when OnCommand
// calls this.
void CNewCompositionDlg::PositionRule() {
  const bool on = Checked(kCompositionNormal) || Checked(kCompositionBestFit);
  for (int id : kCompositionPositions) dynamic_cast<COvXButton*>(GetDlgItem(id))->EnableWindow(on);
}

// Switches the controls that make sense just with a chosen picture. The combo is not among them,
// since the user needs it to choose one.
void CNewCompositionDlg::PictureControls(bool enable) {
  const int controls[] = {kCompositionWidthLabel, kCompositionHeightLabel, kCompositionPictureWidth,
                          kCompositionPictureHeight, kCompositionPane.save, kCompositionPane.copy,
                          kCompositionPane.view};
  for (int id : controls)
    GetDlgItem(id)->setEnabled(enable);
  for (int id : kCompositionPositions) dynamic_cast<COvXButton*>(GetDlgItem(id))->EnableWindow(enable);
  for (int id : {kCompositionStretch, kCompositionBestFit, kCompositionNormal})
    dynamic_cast<CVyxRadio*>(GetDlgItem(id))->EnableWindow(enable);
}

// With no document selected the picture is null, which is passed to the view and disables the
// picture controls. The size texts then keep their last numbers, disabled, until another picture
// is chosen.
void CNewCompositionDlg::ChooseDocument() {
  if (guard_) return;
  CPicture* picture = dynamic_cast<CDocumentCombo*>(GetDlgItem(kCompositionDocuments))->GetSelectedPicture();
  dynamic_cast<CVyxPicture*>(GetDlgItem(kCompositionView))->ShowPicture(picture, 1);
  PictureControls(picture != nullptr);
  if (picture) {
    dynamic_cast<CVyxText*>(GetDlgItem(kCompositionPictureWidth))->setText(QString::number(picture->GetWidth()));
    dynamic_cast<CVyxText*>(GetDlgItem(kCompositionPictureHeight))->setText(QString::number(picture->GetHeight()));
  }
}

void CNewCompositionDlg::ColourEdited() {
  if (guard_) return;
  // This runs on each text change, also halfway through typing, so the values are clamped first:
  // 300 becomes 255. QColor treats a component outside 0 to 255 as an invalid colour.
  const QColor colour(std::clamp(Value(kCompositionRed), 0, 255), std::clamp(Value(kCompositionGreen), 0, 255),
                      std::clamp(Value(kCompositionBlue), 0, 255));
  dynamic_cast<CVyxColor*>(GetDlgItem(kCompositionWell))->SetColor(QColorToColorRef(colour));
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kCompositionView));
  if (view->View().picture == nullptr) {
    view->surroundColor = colour;
    view->update();
  }
}

void CNewCompositionDlg::OnValueChanged(QWidget* control) {
  if (guard_ || ControlId(control) != kCompositionWell) return;
  int rgb[3];
  // All three components are copied out before an edit is written. Each changed edit runs
  // ColourEdited, which puts a mix into the well: going from (255, 255, 255) to (10, 20, 30)
  // passes through (10, 255, 255) and (10, 20, 255). Reading the well inside the loop would pick
  // up the old parts.
  dynamic_cast<CVyxColor*>(control)->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
  for (int i = 0; i < 3; ++i) dynamic_cast<CVyxEdit*>(GetDlgItem(kColourEdits[i]))->SetInt(rgb[i]);
}

// Writes all nine buttons, so that latching one releases the one that was down before.
void CNewCompositionDlg::Latch(int position) {
  for (int i = 0; i < 9; ++i) dynamic_cast<COvXButton*>(GetDlgItem(kCompositionPositions[i]))->SetCheck(i == position);
}

int CNewCompositionDlg::LatchedPosition() const {
  for (int i = 0; i < 9; ++i)
    if (dynamic_cast<COvXButton*>(GetDlgItem(kCompositionPositions[i]))->GetCheck()) return i;
  // No button is down: the same centre default that OnInitDialog uses.
  return 4;
}

void CNewCompositionDlg::Ok() {
  platform::WaitCursorScope wait;
  const CompositionAspect aspect = Checked(kCompositionBestFit) ? CompositionAspect::kBestFit
                                   : Checked(kCompositionStretch) ? CompositionAspect::kStretch
                                                                  : CompositionAspect::kNormal;
  const int position = LatchedPosition();
  // The settings are written before the build, so the choices are kept even when the picture
  // cannot be made.
  WriteSettingInt(kSection, "Width", Value(kCompositionWidth));
  WriteSettingInt(kSection, "Height", Value(kCompositionHeight));
  WriteSettingInt(kSection, "Red", Value(kCompositionRed));
  WriteSettingInt(kSection, "Green", Value(kCompositionGreen));
  WriteSettingInt(kSection, "Blue", Value(kCompositionBlue));
  // Stored as the enum's own number, which has to keep matching the choice in OnInitDialog: 0 for
  // Best fit, 1 for Stretch.
  WriteSettingInt(kSection, "BackPicAspect", static_cast<int>(aspect));
  WriteSettingInt(kSection, "BackPicPos", position);
  uint8_t bgr[3];
  // The colour is taken from the well and not from the edits, as ColourEdited has clamped it
  // there.
  dynamic_cast<CVyxColor*>(GetDlgItem(kCompositionWell))->GetColorBytes(bgr);
  // Null when no document is selected; the build still yields a picture then.
  const CPicture* chosen = dynamic_cast<CDocumentCombo*>(GetDlgItem(kCompositionDocuments))->GetSelectedPicture();
  PictureRefusalWatch refusals;
  {
    // The inner block ends the busy state before an error box can open.
    const platform::BusyScope busy;
    result_ = BuildComposition({Value(kCompositionWidth), Value(kCompositionHeight)}, bgr, chosen, aspect, position,
                               platform::Ui().MainWindowProgress());
  }
  if (!result_) {
    ShowOutOfMemory(refusals.Refused());
    EndDialog(2);
    return;
  }
  EndDialog(1);
}

void CNewCompositionDlg::OnCommand(int id) {
  // The position ids have gaps, such as 1411 followed by 1413, so the index is found by search and
  // not by subtraction.
  for (int i = 0; i < 9; ++i)
    if (id == kCompositionPositions[i]) {
      Latch(i);
      return;
    }
  CPicture* shown = dynamic_cast<CDocumentCombo*>(GetDlgItem(kCompositionDocuments))->GetSelectedPicture();
  // The pane buttons need a picture to work on. Without one their ids go on to the switch, where
  // default ignores them.
  if (shown != nullptr && RunPaneButton(kCompositionPane, id, shown)) return;
  switch (id) {
    case kCompositionHelp: ShowDialogHelp(kHelp); break;
    case kCompositionAbout: ShowAboutBox(); break;
    case kCompositionOk: Ok(); break;
    case kCompositionCancel:
    case kCompositionX: EndDialog(2); break;
    case kCompositionStretch:
    case kCompositionBestFit:
    case kCompositionNormal: PositionRule(); break;
    default: break;
  }
}
