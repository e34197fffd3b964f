/*
 * Runs the composition tools window, a tool panel that acts on whichever document the host reports
 * as active. A click reaches OnCommand, which sets a tool, calls back into the host or invokes a
 * document operation, and then refreshes the panel from the resulting state. Size typing takes a
 * longer path: the edit handlers pass the numbers through calc_, show the four figures it returns
 * and enable Apply, and the sprite changes only when Apply is pressed. The updating_ flag is
 * shared by the refresh and the edit handlers, so that fields filled by the code are not taken for
 * user input. UpdateControls can run before the controls exist and does nothing then.
 */
#include "docview/composition_tools_dlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <climits>
#include <utility>

#include "docview/picture_document.h"
#include "engine/tool_state.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "vyx/check_box.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

// Each row gives id, kind, text, left, top, width and height, then optional styles. OnInitDialog
// and the value helpers cast the looked-up controls without checking, so an id used there must
// keep its row and its kind. Of the rows with bare numbers, only 1428, the Tools heading, is
// looked up in the code below; UpdateControls enables it together with the tool buttons.
const DialogControl kControls[] = {
    {1428, ControlKind::kText, "Tools", 14, 2, 40, 8, kStyleLeft},
    {1048, ControlKind::kLine, "", 40, 6, 78, 1},
    {kCompToolNormal, ControlKind::kBitmapButton, "Normal", 16, 11, 14, 14, kStyleTextToolTip},
    {kCompToolZoom, ControlKind::kBitmapButton, "Zoom", 32, 11, 14, 14, kStyleTextToolTip},
    {kCompToolSelect, ControlKind::kBitmapButton, "Select", 48, 11, 14, 14, kStyleTextToolTip},
    {kCompToolText, ControlKind::kBitmapButton, "Text", 64, 11, 14, 14, kStyleTextToolTip},
    {1429, ControlKind::kText, "Aspect", 14, 28, 40, 8, kStyleLeft},
    {1049, ControlKind::kLine, "", 40, 32, 78, 1},
    {kCompGroup, ControlKind::kBitmapButton, "Group", 16, 37, 14, 14, kStyleTextToolTip},
    {kCompUngroup, ControlKind::kBitmapButton, "Ungroup", 32, 37, 14, 14, kStyleTextToolTip},
    {kCompExplode, ControlKind::kBitmapButton, "Explode", 48, 37, 14, 14, kStyleTextToolTip},
    {kCompFlatten, ControlKind::kBitmapButton, "Flattern", 64, 37, 14, 14, kStyleTextToolTip},
    {kCompHFlip, ControlKind::kBitmapButton, "HFlip", 16, 53, 14, 14, kStyleTextToolTip},
    {kCompVFlip, ControlKind::kBitmapButton, "VFlip", 32, 53, 14, 14, kStyleTextToolTip},
    {kCompRotateLeft, ControlKind::kBitmapButton, "RLeft", 48, 53, 14, 14, kStyleTextToolTip},
    {kCompRotateRight, ControlKind::kBitmapButton, "RRight", 64, 53, 14, 14, kStyleTextToolTip},
    {kCompAngleLabel, ControlKind::kText, "Agle", 16, 72, 18, 8, kStyleLeft},
    {kCompAngle, ControlKind::kEdit, "0", 36, 70, 28, 12},
    {kCompAngleSpin, ControlKind::kSpin, "", 64, 70, 9, 12},
    {kCompAngleApply, ControlKind::kButton, "Apply", 76, 70, 30, 12},
    {1430, ControlKind::kText, "Z Order", 14, 86, 40, 8, kStyleLeft},
    {1050, ControlKind::kLine, "", 44, 90, 74, 1},
    {kCompFront, ControlKind::kBitmapButton, "Front", 16, 95, 14, 14, kStyleTextToolTip},
    {kCompForward, ControlKind::kBitmapButton, "Foreward", 32, 95, 14, 14, kStyleTextToolTip},
    {kCompBackward, ControlKind::kBitmapButton, "Backward", 48, 95, 14, 14, kStyleTextToolTip},
    {kCompBack, ControlKind::kBitmapButton, "Back", 64, 95, 14, 14, kStyleTextToolTip},
    {kCompAlignmentLabel, ControlKind::kText, "Alignment", 14, 112, 40, 8, kStyleLeft},
    {1051, ControlKind::kLine, "", 54, 116, 82, 1},
    {kCompAlignButtons[0], ControlKind::kBitmapButton, "Upper-Left Corner", 16, 121, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[1], ControlKind::kBitmapButton, "Top", 32, 121, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[2], ControlKind::kBitmapButton, "Upper-Right Corner", 48, 121, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[3], ControlKind::kBitmapButton, "Left", 16, 137, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[4], ControlKind::kBitmapButton, "Center", 32, 137, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[5], ControlKind::kBitmapButton, "Right", 48, 137, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[6], ControlKind::kBitmapButton, "Lower-Left Corner", 16, 153, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[7], ControlKind::kBitmapButton, "Bottom", 32, 153, 14, 14, kStyleTextToolTip},
    {kCompAlignButtons[8], ControlKind::kBitmapButton, "Lower-Right Corner", 48, 153, 14, 14, kStyleTextToolTip},
    {kCompRelativeToScreen, ControlKind::kCheckBox, "Relative to screen", 68, 137, 70, 10},
    {kCompSizeLabel, ControlKind::kText, "Size", 14, 170, 40, 8, kStyleLeft},
    {1052, ControlKind::kLine, "", 34, 174, 102, 1},
    {kCompWidthLabel, ControlKind::kText, "Width", 16, 181, 24, 8, kStyleLeft},
    {kCompWidth, ControlKind::kEdit, "", 42, 179, 30, 12},
    {kCompWidthSpin, ControlKind::kSpin, "", 72, 179, 9, 12},
    {kCompWidthUnit, ControlKind::kText, "pixels", 84, 181, 26, 8, kStyleLeft},
    {kCompHeightLabel, ControlKind::kText, "Height", 16, 195, 24, 8, kStyleLeft},
    {kCompHeight, ControlKind::kEdit, "", 42, 193, 30, 12},
    {kCompHeightSpin, ControlKind::kSpin, "", 72, 193, 9, 12},
    {kCompHeightUnit, ControlKind::kText, "pixels", 84, 195, 26, 8, kStyleLeft},
    {kCompPercentWidthLabel, ControlKind::kText, "Width", 16, 209, 24, 8, kStyleLeft},
    {kCompPercentWidth, ControlKind::kEdit, "", 42, 207, 30, 12},
    {kCompPercentWidthSpin, ControlKind::kSpin, "", 72, 207, 9, 12},
    {kCompPercentWidthUnit, ControlKind::kText, "%", 84, 209, 10, 8, kStyleLeft},
    {kCompPercentHeightLabel, ControlKind::kText, "Height", 16, 223, 24, 8, kStyleLeft},
    {kCompPercentHeight, ControlKind::kEdit, "", 42, 221, 30, 12},
    {kCompPercentHeightSpin, ControlKind::kSpin, "", 72, 221, 9, 12},
    {kCompPercentHeightUnit, ControlKind::kText, "%", 84, 223, 10, 8, kStyleLeft},
    {kCompKeepAspect, ControlKind::kCheckBox, "Keep aspect ratio", 16, 237, 80, 10},
    {kCompFit, ControlKind::kBitmapButton, "Fit", 16, 250, 14, 14, kStyleTextToolTip},
    {kCompSizeApply, ControlKind::kButton, "Apply", 76, 251, 30, 12},
    {kCompLoadPicture, ControlKind::kSysButton, "Load Picture...", 122, 11, 14, 14},
    {kCompSavePicture, ControlKind::kSysButton, "Save Current Picture...", 122, 27, 14, 14},
    {kCompNextPicture, ControlKind::kSysButton, "Next Picture...", 122, 43, 14, 14},
    {kCompFullScreenEdit, ControlKind::kSysButton, "Full Screen Edit", 122, 59, 14, 14},
    {kCompView, ControlKind::kSysButton, "View", 122, 75, 14, 14},
    {kCompToolOptions, ControlKind::kSysButton, "Toggle options for the current tool", 122, 91, 14, 14},
    {kCompHelp, ControlKind::kSysButton, "Help", 122, 233, 14, 14},
    {kCompAbout, ControlKind::kSysButton, "About", 122, 250, 14, 14},
    {kCompClose, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
// The window's constructor receives the address of this template, so it has static storage instead
// of being built for each window.
const DialogTemplate kTemplate{"Composition tools", 140, 268, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

// Pairs a control id with its theme key. Both tables below use it, but their rows must name
// different kinds of button, because OnInitDialog casts each table's controls to its own class.
struct ThemedButton {
  int id;
  int key;
};
// Rows here must be bitmap buttons. The nine alignment buttons are left out because OnInitDialog
// computes their keys.
const ThemedButton kThemedButtons[] = {
    {kCompToolNormal, 2077}, {kCompToolZoom, 2108},    {kCompToolSelect, 2090}, {kCompToolText, 2096},
    {kCompGroup, 2189},      {kCompUngroup, 2192},     {kCompExplode, 2198},    {kCompFlatten, 2195},
    {kCompHFlip, 2171},      {kCompVFlip, 2174},       {kCompRotateLeft, 2177}, {kCompRotateRight, 2180},
    {kCompFront, 2231},      {kCompForward, 2237},     {kCompBackward, 2234},   {kCompBack, 2228},
    {kCompFit, 2186},
};
// Rows here must be system buttons, which take a single theme key through SetThemeKey.
const ThemedButton kGlyphButtons[] = {
    {kCompLoadPicture, 1043}, {kCompSavePicture, 1067}, {kCompNextPicture, 1098}, {kCompFullScreenEdit, 2002},
    {kCompView, 1080},        {kCompToolOptions, 1047}, {kCompHelp, 1027},        {kCompAbout, 1002},
};
// The host decides whether these are enabled and carries out their clicks. Help and About are not
// listed, so UpdateControls never disables them, and OnCommand forwards them by a separate test.
constexpr int kSideButtons[] = {kCompLoadPicture, kCompSavePicture, kCompNextPicture,
                                kCompFullScreenEdit, kCompView,      kCompToolOptions};

// The controls that apply to a current sprite that is not a group.
constexpr int kLeafControls[] = {
    kCompSizeLabel,          kCompWidthLabel,        kCompWidth,          kCompWidthSpin,
    kCompWidthUnit,          kCompHeightLabel,       kCompHeight,         kCompHeightSpin,
    kCompHeightUnit,         kCompPercentWidthLabel, kCompPercentWidth,   kCompPercentWidthSpin,
    kCompPercentWidthUnit,   kCompPercentHeightLabel, kCompPercentHeight, kCompPercentHeightSpin,
    kCompPercentHeightUnit,  kCompKeepAspect,        kCompAngleLabel,     kCompAngle,
    kCompAngleSpin,          kCompAngleApply,        kCompHFlip,          kCompVFlip,
    kCompRotateLeft,         kCompRotateRight,       kCompFit,
};

}  // namespace

// Only the template and the host's callbacks are stored here; controls are set up in OnInitDialog.
// Any callback may be empty, so each is tested before it is called.
CCompositionToolsDlg::CCompositionToolsDlg(CompositionToolsHost host, QWidget* parent)
    : CVyxWindow(&kTemplate, parent), host_(std::move(host)) {}

CCompositionToolsDlg::~CCompositionToolsDlg() = default;

// Asks the host anew on each call and keeps no pointer, so the panel follows a change of active
// document. The result is null when there is no callback or no active document, and callers must
// allow for that.
COrvexKyPictureDoc* CCompositionToolsDlg::Document() const {
  return host_.activeDocument ? host_.activeDocument() : nullptr;
}

// The two custom button classes have an enabled state of their own, set through EnableWindow, in
// addition to Qt's. Both are set so that they agree. An id without a control is ignored, since a
// dynamic_cast of null yields null.
void CCompositionToolsDlg::Enable(int id, bool on) {
  QWidget* control = GetDlgItem(id);
  if (auto* bitmap = dynamic_cast<COvXButton*>(control)) bitmap->EnableWindow(on);
  else if (auto* glyph = dynamic_cast<CVyxSysButton*>(control)) glyph->EnableWindow(on);
  if (control != nullptr) control->setEnabled(on);
}

// The id must belong to an existing edit control, because the result of the cast is used
// unchecked. The same holds for SetValue.
int CCompositionToolsDlg::Value(int id) const { return dynamic_cast<CVyxEdit*>(GetDlgItem(id))->GetInt(); }

void CCompositionToolsDlg::SetValue(int id, int value) { dynamic_cast<CVyxEdit*>(GetDlgItem(id))->SetInt(value); }

bool CCompositionToolsDlg::KeepAspect() const {
  return dynamic_cast<CVyxCheckBox*>(GetDlgItem(kCompKeepAspect))->GetCheck() != 0;
}

void CCompositionToolsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Composition tools");
  for (const ThemedButton& button : kThemedButtons)
    dynamic_cast<COvXButton*>(GetDlgItem(button.id))->SetThemeImages(button.key, false);
  // The alignment keys lie three apart in button order: the first button gets 2201, the second
  // 2204 and the ninth 2201 + 3 * 8 = 2225. Reordering kCompAlignButtons would therefore change
  // the images as well as the positions sent to the document.
  for (int i = 0; i < 9; ++i)
    dynamic_cast<COvXButton*>(GetDlgItem(kCompAlignButtons[i]))->SetThemeImages(2201 + 3 * i, false);
  for (const ThemedButton& button : kGlyphButtons)
    dynamic_cast<CVyxSysButton*>(GetDlgItem(button.id))->SetThemeKey(button.key);
  // Each row holds an edit, its spin button and the lowest and highest value the arrows may reach.
  const std::tuple<int, int, int, int> spins[] = {{kCompAngle, kCompAngleSpin, -360, 360},
                                                  {kCompWidth, kCompWidthSpin, 1, kMaxPictureSide},
                                                  {kCompHeight, kCompHeightSpin, 1, kMaxPictureSide},
                                                  {kCompPercentWidth, kCompPercentWidthSpin, 0, 100},
                                                  {kCompPercentHeight, kCompPercentHeightSpin, 0, 100}};
  for (auto [edit, spin, lower, upper] : spins) {
    auto* arrows = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spin));
    arrows->SetBuddy(dynamic_cast<CVyxEdit*>(GetDlgItem(edit)));
    arrows->SetRange(lower, upper);
  }
  // The sizes show 0 without a sprite, and the percentages of a grown sprite go past the spins' 100.
  for (int id : {kCompWidth, kCompHeight}) dynamic_cast<CVyxEdit*>(GetDlgItem(id))->SetRange(0, kMaxPictureSide);
  for (int id : {kCompPercentWidth, kCompPercentHeight}) dynamic_cast<CVyxEdit*>(GetDlgItem(id))->SetRange(0, INT_MAX);
  // The flag tells the handler which side the user typed in, true for width and false for height,
  // so that calc_ knows which number leads.
  const std::pair<int, std::function<void()>> edits[] = {{kCompWidth, [this] { PixelsEdited(true); }},
                                                         {kCompHeight, [this] { PixelsEdited(false); }},
                                                         {kCompPercentWidth, [this] { PercentEdited(true); }},
                                                         {kCompPercentHeight, [this] { PercentEdited(false); }}};
  // QLineEdit raises textEdited for the user's typing but not for setText, unlike textChanged,
  // which would also fire when the code fills a field.
  for (const auto& [id, handler] : edits)
    QObject::connect(dynamic_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textEdited, this, handler);
  // With no stored setting the box starts checked; any nonzero stored value counts as checked.
  dynamic_cast<CVyxCheckBox*>(GetDlgItem(kCompKeepAspect))
      ->SetCheck(ReadSettingInt(kCompositionToolsSection, "KeepAspectRatio", 1) != 0 ? 1 : 0);
  UpdateControls();
}

// Writes all four fields with updating_ set. The former value is put back instead of false because
// UpdateControls calls this through ResetSizes with the flag already set and needs it to stay set
// until its own end.
void CCompositionToolsDlg::ShowFields(const CompositionSizeFields& fields) {
  const bool was = updating_;
  updating_ = true;
  SetValue(kCompWidth, fields.width);
  SetValue(kCompHeight, fields.height);
  SetValue(kCompPercentWidth, fields.percentWidth);
  SetValue(kCompPercentHeight, fields.percentHeight);
  updating_ = was;
}

// Returns the fields to the current sprite's real size, dropping typed sizes that were not
// applied. Apply goes off because nothing is pending any more.
void CCompositionToolsDlg::ResetSizes() {
  const COrvexKyPictureDoc* document = Document();
  const CSprite* sprite = document != nullptr ? document->GetCurrentSprite() : nullptr;
  // Without a sprite the calculator is still given a 1 x 1 size, never zero. The next step then
  // replaces the shown pixel sizes with 0, while the percentages stay as Reset returned them.
  CompositionSizeFields fields = calc_.Reset(sprite != nullptr ? sprite->GetWidth() : 1,
                                             sprite != nullptr ? sprite->GetHeight() : 1);
  if (sprite == nullptr) fields.width = fields.height = 0;
  ShowFields(fields);
  Enable(kCompSizeApply, false);
}

// Brings the whole panel in line with the active document: sizes, enabled states and latched tool.
// It also discards unapplied sizes, so calling it while the user is typing would lose the input.
void CCompositionToolsDlg::UpdateControls() {
  if (GetDlgItem(kCompWidth) == nullptr) return;
  updating_ = true;
  ResetSizes();
  const CompositionToolsEnables enables = ComputeCompositionToolsEnables(Document());
  // Size, angle, flip, rotate and fit controls go on or off together. The size Apply button is
  // kept out of that list because it depends on a pending edit, not just on the kind of sprite.
  for (int id : kLeafControls) Enable(id, enables.leafSprite);
  const std::pair<int, bool> rules[] = {
      {kCompGroup, enables.group},     {kCompUngroup, enables.ungroup},   {kCompExplode, enables.explode},
      {kCompFlatten, enables.flatten}, {kCompFront, enables.front},       {kCompForward, enables.forward},
      {kCompBackward, enables.backward}, {kCompBack, enables.back},       {kCompAlignmentLabel, enables.alignment},
      {kCompRelativeToScreen, enables.alignment}, {1428, enables.tools},  {kCompToolNormal, enables.tools},
      {kCompToolZoom, enables.tools},  {kCompToolSelect, enables.tools},  {kCompToolText, enables.tools},
  };
  for (auto [id, on] : rules) Enable(id, on);
  for (int id : kCompAlignButtons) Enable(id, enables.alignment);
  // Without a callback to ask, the side buttons are disabled.
  for (int id : kSideButtons) Enable(id, host_.sideButtonEnabled ? host_.sideButtonEnabled(id) : false);
  Enable(kCompSizeApply, false);
  UpdateToolButtons();
  updating_ = false;
}

// Latches the button whose tool equals ToolId and releases the others; a tool with no button here
// leaves all three released. The text button has no latch. It changes no document state, so it is
// enough after a mere change of tool.
void CCompositionToolsDlg::UpdateToolButtons() {
  if (GetDlgItem(kCompToolNormal) == nullptr) return;
  const std::pair<int, int> latches[] = {
      {kCompToolNormal, kToolNormal}, {kCompToolZoom, kToolZoom}, {kCompToolSelect, kToolSelectRectangle}};
  for (auto [id, latchedTool] : latches) dynamic_cast<COvXButton*>(GetDlgItem(id))->SetCheck(ToolId == latchedTool ? 1 : 0);
}

// Recomputes all four fields from the typed pixels, so the percentages follow, and the other side
// too when the calculator keeps the aspect. Edits are ignored during a refresh or when there is no
// current sprite.
void CCompositionToolsDlg::PixelsEdited(bool widthChanged) {
  const COrvexKyPictureDoc* document = Document();
  if (updating_ || document == nullptr || document->GetCurrentSprite() == nullptr) return;
  ShowFields(calc_.PixelsEdited(widthChanged, Value(kCompWidth), Value(kCompHeight), KeepAspect()));
  Enable(kCompSizeApply, true);
}

// Works as PixelsEdited does, but starts from the percentages. The pixel fields it fills in matter
// most, since Apply reads only those.
void CCompositionToolsDlg::PercentEdited(bool widthChanged) {
  const COrvexKyPictureDoc* document = Document();
  if (updating_ || document == nullptr || document->GetCurrentSprite() == nullptr) return;
  ShowFields(calc_.PercentEdited(widthChanged, Value(kCompPercentWidth), Value(kCompPercentHeight), KeepAspect()));
  Enable(kCompSizeApply, true);
}

// Commands are tried in order: alignment, then those that need no document, then the host's
// buttons, and finally the document operations. The null test has to stay after the host's
// buttons, or they would stop working with no document open.
void CCompositionToolsDlg::OnCommand(int id) {
  COrvexKyPictureDoc* document = Document();
  for (int position = 0; position < 9; ++position) {
    // The loop index is the position passed to AlignSprite, running row by row: 0 is the
    // upper-left corner, 4 the center and 8 the lower-right corner. With no document nothing
    // matches, and the click ends at the null test further down.
    if (id != kCompAlignButtons[position] || document == nullptr) continue;
    const bool toScreen = dynamic_cast<CVyxCheckBox*>(GetDlgItem(kCompRelativeToScreen))->GetCheck() != 0;
    document->AlignSprite(toScreen, position);
    UpdateControls();
    return;
  }
  switch (id) {
    case kCompToolNormal:
    case kCompToolZoom:
    case kCompToolSelect:
      // The buttons are then set from ToolId, not from the clicked id, so they show the tool
      // actually in force.
      SetCurrentTool(id == kCompToolNormal ? kToolNormal : id == kCompToolZoom ? kToolZoom : kToolSelectRectangle, 1);
      UpdateToolButtons();
      return;
    case kCompToolText:
      if (host_.textTool) host_.textTool();
      return;
    case kCompKeepAspect:
      // The choice is saved at the moment of the click. The sizes are then reset, so that figures
      // typed under the former rule cannot be applied under the new one.
      WriteSettingInt(kCompositionToolsSection, "KeepAspectRatio", KeepAspect() ? 1 : 0);
      ResetSizes();
      return;
    case kCompClose:
      // Closing only hides the window. Its controls and their contents stay, and showEvent
      // refreshes them when it appears again.
      hide();
      return;
    default:
      break;
  }
  // The document pointer was fetched before this callback. The side buttons have no case in the
  // switch below and leave through its default, so the pointer is not used after the host has run.
  for (int side : kSideButtons)
    if (id == side && host_.sideButton) host_.sideButton(id);
  if ((id == kCompHelp || id == kCompAbout) && host_.sideButton) host_.sideButton(id);
  if (document == nullptr) return;
  switch (id) {
    case kCompGroup: document->GroupSprites(); break;
    case kCompUngroup: document->UngroupSprites(); break;
    case kCompExplode: document->ExplodeSprites(); break;
    case kCompFlatten: document->FlattenSprites(); break;
    case kCompFront: document->BringSpritesToFront(); break;
    case kCompForward: document->MoveSpritesForward(); break;
    case kCompBackward: document->MoveSpritesBackward(); break;
    case kCompBack: document->SendSpritesToBack(); break;
    // The first argument selects the operation: 0 fit, 1 rotate left, 2 rotate right, 3 turn by
    // the entered angle, 4 resize, 5 horizontal flip, 6 vertical flip. The other two carry its
    // numbers and are zero where it takes none.
    case kCompHFlip: document->TransformSprite(5, 0, 0); break;
    case kCompVFlip: document->TransformSprite(6, 0, 0); break;
    case kCompRotateLeft: document->TransformSprite(1, 0, 0); break;
    case kCompRotateRight: document->TransformSprite(2, 0, 0); break;
    case kCompFit: document->TransformSprite(0, 0, 0); break;
    // The refresh below leaves the angle field alone, so pressing Apply again sends the same angle
    // once more.
    case kCompAngleApply: document->TransformSprite(3, Value(kCompAngle), 0); break;
    case kCompSizeApply: document->TransformSprite(4, Value(kCompWidth), Value(kCompHeight)); break;
    // Ids that are not document operations leave here without a refresh, which keeps sizes typed
    // but not yet applied.
    default: return;
  }
  // An operation can change the current sprite, its size and what is possible next, so all of it
  // is read again.
  UpdateControls();
}

void CCompositionToolsDlg::showEvent(QShowEvent* event) {
  CVyxWindow::showEvent(event);
  // The document or the selection may have changed while the window was hidden.
  UpdateControls();
}

void CCompositionToolsDlg::contextMenuEvent(QContextMenuEvent* event) {
  // The host builds the menu and expects screen coordinates, hence globalPos.
  if (host_.contextMenu) host_.contextMenu(event->globalPos());
}

void CCompositionToolsDlg::keyPressEvent(QKeyEvent* event) {
  // Shift+F10 is the keyboard's way to the context menu. If the host offers no menu, the key goes
  // to the base class like any other.
  if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier) && host_.contextMenu) {
    const WinRect content = GetContentRect(0);
    // There is no mouse position to use, so the menu opens 5 pixels inside the content area's
    // top-left corner: content starting at (3, 20) gives (8, 25), converted to screen coordinates.
    host_.contextMenu(mapToGlobal(QPoint(content.left + 5, content.top + 5)));
    return;
  }
  CVyxWindow::keyPressEvent(event);
}
