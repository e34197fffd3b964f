/*
 * Runs the brush options window and keeps the program's paint brush, the stored settings and the
 * active brush library in step with it. A change in the controls goes through UpdateBrush, as a
 * rule after a short delay, to Refresh, which reads the controls and calls ApplyShape to reshape
 * the brush and draw the preview. Picking a brush in the tree asks its library for values, puts
 * them into the edits and then takes the same path. busy_ stops the code's own writes to the edits
 * from starting further refreshes. All calls to a library share the one message in the brush
 * library list, so the preview must put back what it borrows.
 */
#include "dialogs/brush_options_dlg.h"

#include <QTimerEvent>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/tool_window_ports.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/paint_host.h"
#include "picture/picture_memory.h"
#include "picture/settings.h"
#include "platform/registry_store.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/dir_tree.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

const DialogControl kControls[] = {
    {kBrushTree, ControlKind::kDirTree, "", 12, 4, 92, 120, 0, FrameKind::kSunken},
    {kBrushPreviewView, ControlKind::kPictureView, "Preview", 110, 4, 56, 56, 0, FrameKind::kSunken},
    {kBrushSizeLabel, ControlKind::kText, "Size", 172, 4, 40, 10, kStyleLeft},
    {kBrushWidth, ControlKind::kEdit, "", 172, 14, 26, 12},
    {kBrushWidthSpin, ControlKind::kSpin, "", 198, 14, 9, 12},
    {kBrushHeight, ControlKind::kEdit, "", 172, 28, 26, 12},
    {kBrushHeightSpin, ControlKind::kSpin, "", 198, 28, 9, 12},
    {kBrushFuzzinessLabel, ControlKind::kText, "Fuzziness", 172, 44, 40, 10, kStyleLeft},
    {kBrushFuzziness, ControlKind::kEdit, "", 172, 54, 26, 12},
    {kBrushFuzzinessSpin, ControlKind::kSpin, "", 198, 54, 9, 12},
    {kBrushFuzzinessPercent, ControlKind::kText, "%", 210, 56, 10, 10, kStyleLeft},
    {kBrushTransparencyLabel, ControlKind::kText, "Trans.", 172, 70, 40, 10, kStyleLeft},
    {kBrushTransparency, ControlKind::kEdit, "", 172, 80, 26, 12},
    {kBrushTransparencySpin, ControlKind::kSpin, "", 198, 80, 9, 12},
    {kBrushTransparencyPercent, ControlKind::kText, "%", 210, 82, 10, 10, kStyleLeft},
    {kBrushBlackOnWhite, ControlKind::kRadio, "Black on white", 110, 64, 60, 10, kStyleGroup},
    {kBrushWhiteOnBlack, ControlKind::kRadio, "White on black", 110, 75, 60, 10},
    {kBrushCurrentColors, ControlKind::kRadio, "Current colors", 110, 86, 60, 10},
    {kBrushCustomColors, ControlKind::kRadio, "Custom colors", 110, 97, 60, 10},
    {kBrushColor0, ControlKind::kColorWell, "", 110, 110, 26, 12, kStyleGroup},
    {kBrushColor1, ControlKind::kColorWell, "", 140, 110, 26, 12},
    {kBrushDefault, ControlKind::kButton, "&Default", 172, 96, 54, 12},
    {kBrushAdvancedButton, ControlKind::kButton, "&Advanced", 172, 110, 54, 12},
    {kBrushHelp, ControlKind::kSysButton, "Help", 212, 4, 14, 14},
    {kBrushAbout, ControlKind::kSysButton, "About", 212, 20, 14, 14},
    {kBrushX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Brush Options", 232, 128, kDialogToolWindow, "Ms Sans Serif", 8, kControls};

// The index is the colour mode, both in ModeColors and in the stored "ColorMode" value, so
// reordering the radios would change what saved settings mean.
constexpr int kModeRadios[4] = {kBrushBlackOnWhite, kBrushWhiteOnBlack, kBrushCurrentColors, kBrushCustomColors};
constexpr int kMaxBrushSide = 32000;

// What the last refresh that reshaped the brush used; shared by the program.
struct RememberedBrush {
  // A width of 0 matches no real brush, since widths are clamped to at least 1, so the first call
  // of ApplyShape counts as a change.
  int width = 0, height = 0, fuzziness = 0, transparency = 0;
  uint8_t paint[3] = {0, 0, 0};
  uint8_t background[3] = {0, 0, 0};
};
// Lives outside the window because GrowBrush can reshape the brush before the window has any
// controls.
RememberedBrush& Remembered() {
  static RememberedBrush remembered;
  return remembered;
}

void EnableControls(const CVyxWindow* window, std::initializer_list<int> ids, bool enable) {
  for (int id : ids) {
    QWidget* control = window->GetDlgItem(id);
    // Static texts have an enabling call of their own, the other controls use Qt's, and an id
    // without a control is skipped.
    if (auto* text = dynamic_cast<CVyxText*>(control)) text->EnableWindow(enable);
    else if (control != nullptr) control->setEnabled(enable);
  }
}

void ToBytes(ColorRef colour, uint8_t* bgr) {
  // A ColorRef holds red in its lowest byte, while pictures and messages start with blue: 0x0000FF
  // becomes 0, 0, 255.
  bgr[0] = static_cast<uint8_t>(colour >> 16);
  bgr[1] = static_cast<uint8_t>(colour >> 8);
  bgr[2] = static_cast<uint8_t>(colour);
}

// The painting and background colours of the preview in a colour mode; the custom wells' colours for mode 3.
void ModeColors(int mode, ColorRef color0, ColorRef color1, uint8_t* paint, uint8_t* background) {
  switch (mode) {
    case 0:
      std::memset(paint, 0, 3);
      std::memset(background, 255, 3);
      break;
    case 2:
      std::memcpy(paint, DisplayedColors.foreground, 3);
      std::memcpy(background, DisplayedColors.background, 3);
      break;
    case 3:
      // The second well is the paint and the first the background, so the default wells, black and
      // white, look the same as mode 1.
      ToBytes(color1, paint);
      ToBytes(color0, background);
      break;
    // Mode 1, white on black, lands here together with any value outside 0 to 3.
    default:
      std::memset(paint, 255, 3);
      std::memset(background, 0, 3);
      break;
  }
}

int StoredColorMode() {
  const int mode = ReadSettingInt(kBrushOptionsSection, "ColorMode", 1);
  // Anything unknown in the settings becomes 1, so the result can index kModeRadios directly.
  return mode == 0 || mode == 2 || mode == 3 ? mode : 1;
}
ColorRef StoredColor(const char* value, int fallback) {
  return static_cast<ColorRef>(ReadSettingInt(kBrushOptionsSection, value, fallback, 0, kLargestColorRef));
}

// The program's paint brush as the window's edits show it (percentages rounded back from its fractions).
BrushShape PaintBrushShape() {
  // The brush holds opacity as a fraction, while the window shows transparency in percent: an
  // opacity of 0.75 is shown as 25.
  const CPaintBrush& brush = GetCurrentPaintBrush();
  return {brush.GetWidth(), brush.GetHeight(), static_cast<int>(std::lround(brush.GetFuzziness() * 100.0f)),
          static_cast<int>(std::lround((1.0f - brush.GetOpacity()) * 100.0f))};
}

}  // namespace

CBrushOptionsDlg::CBrushOptionsDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CBrushOptionsDlg::~CBrushOptionsDlg() = default;

void CBrushOptionsDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  // A small starting picture gives the view something to hold until the first refresh creates one
  // of the brush's size.
  preview_.Create(16, 16);
  auto* view = Item<CVyxPicture>(this, kBrushPreviewView);
  view->SetPicture(&preview_, 1, 1);
  AddPanel(view, "Preview");
  AddPanel(GetDlgItem(kBrushTree), "Brushes");
  Item<CVyxSysButton>(this, kBrushHelp)->SetThemeKey(1025);
  Item<CVyxSysButton>(this, kBrushAbout)->SetThemeKey(1000);
  const std::tuple<int, int, int> spins[] = {{kBrushWidth, kBrushWidthSpin, kMaxBrushSide},
                                             {kBrushHeight, kBrushHeightSpin, kMaxBrushSide},
                                             {kBrushFuzziness, kBrushFuzzinessSpin, 100},
                                             {kBrushTransparency, kBrushTransparencySpin, 100}};
  for (auto [edit, spin, high] : spins) {
    auto* arrows = Item<CVyxSpinButton>(this, spin);
    arrows->SetBuddy(Item<CVyxEdit>(this, edit));
    // The arrows of width and height can reach 0 too; Refresh then raises the value to 1.
    arrows->SetRange(0, high);
  }
  // The edits show the paint brush as it is, whatever the grow and shrink keys did before.
  const BrushShape shape = PaintBrushShape();
  SetEdit(kBrushWidth, shape.width);
  SetEdit(kBrushHeight, shape.height);
  SetEdit(kBrushTransparency, shape.transparency);
  SetEdit(kBrushFuzziness, shape.fuzziness);
  Item<CVyxRadio>(this, kModeRadios[StoredColorMode()])->SetCheck(1, 1);
  Item<CVyxColor>(this, kBrushColor0)->SetColor(StoredColor("Color0", 0));
  Item<CVyxColor>(this, kBrushColor1)->SetColor(StoredColor("Color1", 0xFFFFFF));
  // Connected after the edits have been filled. The busy_ test separates the user's typing from
  // values the code writes itself.
  for (int id : {kBrushWidth, kBrushHeight, kBrushFuzziness, kBrushTransparency})
    QObject::connect(Item<CVyxEdit>(this, id), &QLineEdit::textChanged, this, [this] {
      if (!busy_) UpdateBrush(1, 0);
    });
  // Must be 0 by the time the timer fires, or Refresh would return without applying anything.
  busy_ = 0;
  UpdateBrush(1, 0);
  SetTitle("Orvex Ky - Brush Options");
  FillBrushTree();
}

// Puts back the earlier busy_ instead of clearing it, so a call made inside a longer busy stretch
// does not end that stretch early.
void CBrushOptionsDlg::SetEdit(int id, int value) {
  const int was = busy_;
  busy_ = 1;
  Item<CVyxEdit>(this, id)->SetInt(value);
  busy_ = was;
}

// Writes to the edit just when the value had to be clamped, which leaves normal typing
// undisturbed: 40000 in the width becomes 32000. Refresh calls this with busy_ set, so the rewrite
// starts no further refresh.
int CBrushOptionsDlg::ReadEdit(int id, int low, int high) {
  const int typed = Item<CVyxEdit>(this, id)->TypedInt();
  const int value = std::clamp(typed, low, high);
  if (value != typed) Item<CVyxEdit>(this, id)->SetInt(value);
  return value;
}

int CBrushOptionsDlg::ColorMode() const {
  for (int mode = 0; mode < 4; ++mode)
    if (Item<CVyxRadio>(this, kModeRadios[mode])->GetCheck()) return mode;
  // With no radio checked, the mode falls back to the same default as the stored setting.
  return 1;
}

// With now set, the refresh happens before the call returns. Otherwise it waits 50 ms, and each
// further call starts the wait again, so several quick keystrokes end in one refresh.
// pendingForce_ holds the value of the latest delayed call.
void CBrushOptionsDlg::UpdateBrush(int force, int now) {
  if (now) {
    Refresh(force);
    return;
  }
  pendingForce_ = force;
  timer_.start(50, this);
}

void CBrushOptionsDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return CVyxWindow::timerEvent(event);
  // A QBasicTimer repeats until it is stopped, so this makes it fire once per request.
  timer_.stop();
  Refresh(pendingForce_);
}

void CBrushOptionsDlg::Refresh(int force) {
  // Protects against re-entry: ReadEdit may rewrite an edit, and ApplyShape calls into the brush
  // library, while this refresh is still running.
  if (busy_) return;
  busy_ = 1;
  // Whatever was typed, the brush gets sizes within the spins' ranges (never below 1 pixel).
  BrushShape shape{ReadEdit(kBrushWidth, 1, kMaxBrushSide), ReadEdit(kBrushHeight, 1, kMaxBrushSide),
                   ReadEdit(kBrushFuzziness, 0, 100), ReadEdit(kBrushTransparency, 0, 100)};
  // A brush that enables the width but not the height is square. With 50 typed as width and 32
  // left in the disabled height, the shape is 50 x 50.
  if (GetDlgItem(kBrushWidth)->isEnabled() && !GetDlgItem(kBrushHeight)->isEnabled()) shape.height = shape.width;
  const int mode = ColorMode();
  uint8_t paint[3], background[3];
  ModeColors(mode, Item<CVyxColor>(this, kBrushColor0)->GetColor(), Item<CVyxColor>(this, kBrushColor1)->GetColor(),
             paint, background);
  ApplyShape(shape, mode, paint, background, force);
  busy_ = 0;
}

// Applies a shape in a fixed order: the paint brush, the remembered values, the settings and
// library, and last the preview. It takes everything as arguments because GrowBrush also calls it
// before the window has controls; view can then be null, which is why it is tested before each
// use.
void CBrushOptionsDlg::ApplyShape(const BrushShape& shape, int mode, const uint8_t* paint, const uint8_t* background,
                                  int force) {
  const int width = shape.width, height = shape.height;
  const int fuzziness = shape.fuzziness, transparency = shape.transparency;
  RememberedBrush& last = Remembered();
  // Makes the comparison below fail on purpose: for a width of 8 the remembered width becomes 9.
  if (force) last.width = width + 1;
  // The colours count as well, although they affect just the preview, so a new colour mode redraws
  // it.
  const bool changed = width != last.width || height != last.height || fuzziness != last.fuzziness ||
                       transparency != last.transparency || std::memcmp(paint, last.paint, 3) != 0 ||
                       std::memcmp(background, last.background, 3) != 0;
  if (!changed) return;
  platform::WaitCursorScope wait;
  auto* view = Item<CVyxPicture>(this, kBrushPreviewView);
  {
    // A shape the memory refuses is said; the brush, its stored settings and the remembered shape stay, so
    // the next refresh tries again, and the preview shows nothing rather than a shape the brush lacks.
    PictureRefusalWatch refusals;
    if (!GetCurrentPaintBrush().SetShape(width, height, fuzziness, transparency)) {
      ShowOutOfMemory(refusals.Refused());
      preview_.Clear();
      if (view != nullptr) view->SetPicture(&preview_, 1, 1);
      return;
    }
  }
  // Recorded after SetShape has succeeded; recording it earlier would make the next unforced
  // refresh skip a shape the brush never got.
  last = {width, height, fuzziness, transparency, {paint[0], paint[1], paint[2]}, {background[0], background[1], background[2]}};
  if (ToolPorts().brushShapeChanged) ToolPorts().brushShapeChanged();
  // The mode and what the brush library stores of the new shape: one write of the settings file.
  platform::RegistryBatch settings;
  WriteSettingInt(kBrushOptionsSection, "ColorMode", mode);
  BrushLibraryList& list = GetBrushLibraryList();
  // A reference to the shared message, not a copy: the shape written here stays in it for later
  // calls to the library.
  BrushMessage& message = list.message;
  message.width = width;
  message.height = height;
  message.fuzziness = fuzziness;
  message.transparency = transparency;
  message.code = kBrushSettingsChanged;
  // Must come before the preview call. On this code a library such as the distortion brushes
  // builds its mask for the new size, and the preview dab should be drawn with that mask.
  list.CallCurrent();
  // The preview: the brush once at the centre of a picture of its size, in the preview's colours; one the
  // memory refuses shows nothing.
  if (!preview_.Create(width, height)) {
    preview_.Clear();
    if (view != nullptr) view->SetPicture(&preview_, 1, 1);
    return;
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = preview_.GetRow(y);
    for (int x = 0; x < width; ++x) std::memcpy(row + 3 * x, background, 3);
  }
  // The message also serves painting in the document, so its fields are kept while the preview
  // borrows them.
  const BrushMessage saved = message;
  message.code = kBrushPreview;
  // Both pictures point to the preview, so the dab reads from and draws on it and the document is
  // left alone.
  message.target = message.documentPicture = &preview_;
  // Integer halves: a width of 8 puts the dab at 4, a width of 5 at 2.
  message.x = message.x0 = width / 2;
  message.y = message.y0 = height / 2;
  message.channelRed = message.channelGreen = message.channelBlue = 1;
  message.channelAlpha = 0;
  message.selection = nullptr;
  // Not the right-button value 2, so a distortion brush previews its normal direction.
  message.painting = 1;
  std::memcpy(message.foreColor, paint, 3);
  std::memcpy(message.displayForeColor, paint, 3);
  std::memcpy(message.paintColor, paint, 3);
  std::memcpy(message.backColor, background, 3);
  std::memcpy(message.displayBackColor, background, 3);
  list.CallCurrent();
  // Restored field by field and not by copying saved back whole, so values the library wrote into
  // other fields survive. The target must be among them, or the message would go on pointing to
  // this window's preview picture.
  message.code = saved.code;
  message.channelRed = saved.channelRed;
  message.channelGreen = saved.channelGreen;
  message.channelBlue = saved.channelBlue;
  message.channelAlpha = saved.channelAlpha;
  std::memcpy(message.foreColor, saved.foreColor, 3);
  std::memcpy(message.backColor, saved.backColor, 3);
  std::memcpy(message.displayForeColor, saved.displayForeColor, 3);
  std::memcpy(message.displayBackColor, saved.displayBackColor, 3);
  std::memcpy(message.paintColor, saved.paintColor, 3);
  message.target = saved.target;
  message.documentPicture = saved.documentPicture;
  message.selection = saved.selection;
  if (view != nullptr) view->SetPicture(&preview_, 1, 1);
}

// Adds step to both sides; a negative step shrinks the brush.
void CBrushOptionsDlg::GrowBrush(int step) {
  if (GetDlgItem(kBrushWidth) == nullptr) {
    // Never shown yet: the paint brush holds the size, and the edits take it when the window is first shown.
    BrushShape shape = PaintBrushShape();
    // The clamp is done here because this path does not go through ReadEdit: a width of 3 with a
    // step of -5 gives 1.
    shape.width = std::clamp(shape.width + step, 1, kMaxBrushSide);
    shape.height = std::clamp(shape.height + step, 1, kMaxBrushSide);
    const int mode = StoredColorMode();
    uint8_t paint[3], background[3];
    // Without controls, the mode and the colours come from the settings, with the same fallbacks
    // OnInitDialog uses for the wells.
    ModeColors(mode, StoredColor("Color0", 0), StoredColor("Color1", 0xFFFFFF), paint, background);
    ApplyShape(shape, mode, paint, background, 1);
    return;
  }
  if (busy_) return;
  busy_ = 1;
  // Written without a clamp, since the refresh below brings both edits into range through
  // ReadEdit. busy_ stops the two writes from each starting a delayed refresh.
  for (int id : {kBrushWidth, kBrushHeight}) Item<CVyxEdit>(this, id)->SetInt(Item<CVyxEdit>(this, id)->GetInt() + step);
  busy_ = 0;
  // busy_ has to be 0 again before this call, because it refreshes at once and Refresh returns
  // while busy_ is set.
  UpdateBrush(1, 1);
}

void CBrushOptionsDlg::FillBrushTree() {
  auto* tree = Item<CVyxDirTree>(this, kBrushTree);
  tree->SetSelChangeHandler([this](QTreeWidgetItem*) { SelectBrushFromTree(0); });
  // The library pictures, closed and open; a library item opens and closes like a folder.
  int libraryImages[2] = {-1, -1};
  for (int i = 0; i < 2; ++i)
    if (const std::unique_ptr<CPicture> picture = LoadTgaResource(nullptr, kBrushLibraryPicture + i))
      libraryImages[i] = tree->AddImage(*picture);
  const BrushLibraryList& list = GetBrushLibraryList();
  // Counts on across the libraries: if the first has five brushes, the first brush of the second
  // gets 5. SelectBrushFromTree uses the number as an index into list.brushes, so both orders must
  // agree.
  int flat = 0;
  // Libraries in the host's order and brushes in their tables' order, as the flat brush list has them.
  for (const auto& library : list.libraries) {
    const char* name = library->header != nullptr && library->header->name != nullptr ? library->header->name : "";
    DirTreeRecord* root = tree->AddItem(QString::fromUtf8(name), nullptr, libraryImages[0], libraryImages[1],
                                        kBrushLibraryItem, nullptr, kItemLast);
    for (size_t i = 0; i < library->entries.size(); ++i) {
      // A library may have fewer thumbnails than brushes, or an empty one; such a brush gets image
      // -1.
      const CPicture* thumbnail = i < library->thumbnails.size() ? library->thumbnails[i].get() : nullptr;
      const int image = thumbnail != nullptr && thumbnail->HasPixels() ? tree->AddImage(*thumbnail) : -1;
      const char* brush = library->entries[i]->name != nullptr ? library->entries[i]->name : "";
      tree->AddItem(QString::fromUtf8(brush), root->item, image, image, kBrushItemBase + flat++, nullptr, kItemLast);
    }
  }
}

// With defaults 0, selects the tree's brush and takes over its stored values and enabled controls;
// with 1, the Default button asks the same brush for its initial values.
void CBrushOptionsDlg::SelectBrushFromTree(int defaults) {
  BrushLibraryList& list = GetBrushLibraryList();
  auto* tree = Item<CVyxDirTree>(this, kBrushTree);
  const QTreeWidgetItem* item = tree->currentItem();
  // With nothing selected in the tree, the current brush of the list is used, so the Default
  // button works before any click there.
  const int value = item != nullptr ? tree->GetItemKind(item) : kBrushItemBase + list.current;
  // Rejects values that name no brush. The lower bound is tested first, so the difference is not
  // negative when it is cast to an unsigned size.
  if (value < kBrushItemBase || static_cast<size_t>(value - kBrushItemBase) >= list.brushes.size()) return;
  list.SelectBrush(value - kBrushItemBase);
  BrushMessage& message = list.message;
  message.code = defaults ? kBrushAnnounced : kBrushSelected;
  // Starting values for a library that leaves a field alone. The enabled flags start at 0, so a
  // brush has to switch on each control it supports.
  message.width = message.height = 8;
  message.fuzziness = message.transparency = 0;
  message.widthEnabled = message.heightEnabled = message.fuzzinessEnabled = message.transparencyEnabled = 0;
  message.advancedEnabled = 0;
  const ToolColor foreground = ProgramForeground(), background = ProgramBackground();
  std::memcpy(message.foreColor, foreground.data(), 3);
  std::memcpy(message.backColor, background.data(), 3);
  list.CallCurrent();
  // Covers the four edits filled below, so that they lead to the single update at the end and not
  // to one each.
  busy_ = 1;
  // The flags count just for kBrushSelected. The distortion brushes, for one, do not set them on
  // kBrushAnnounced, so applying the zeros from above would disable every control.
  if (!defaults) {
    const bool width = message.widthEnabled != 0, height = message.heightEnabled != 0;
    EnableControls(this, {kBrushWidth, kBrushWidthSpin}, width);
    EnableControls(this, {kBrushHeight, kBrushHeightSpin}, height);
    // Width and height share one label, which stays enabled while either can be edited.
    EnableControls(this, {kBrushSizeLabel}, width || height);
    EnableControls(this, {kBrushFuzziness, kBrushFuzzinessSpin, kBrushFuzzinessLabel, kBrushFuzzinessPercent},
                   message.fuzzinessEnabled != 0);
    EnableControls(this, {kBrushTransparency, kBrushTransparencySpin, kBrushTransparencyLabel, kBrushTransparencyPercent},
                   message.transparencyEnabled != 0);
    EnableControls(this, {kBrushAdvancedButton}, message.advancedEnabled != 0);
  }
  Item<CVyxEdit>(this, kBrushWidth)->SetInt(message.width);
  Item<CVyxEdit>(this, kBrushHeight)->SetInt(message.height);
  Item<CVyxEdit>(this, kBrushFuzziness)->SetInt(message.fuzziness);
  Item<CVyxEdit>(this, kBrushTransparency)->SetInt(message.transparency);
  // The library may have changed the colours it was given, so the message's colours are passed
  // back to the program.
  if (ToolPorts().setColors)
    ToolPorts().setColors({message.foreColor[0], message.foreColor[1], message.foreColor[2]},
                          {message.backColor[0], message.backColor[1], message.backColor[2]});
  busy_ = 0;
  UpdateBrush(1, 0);
}

void CBrushOptionsDlg::OnValueChanged(QWidget* control) {
  const int id = ControlId(control);
  if (id != kBrushColor0 && id != kBrushColor1) return;
  // Both wells are stored whichever one changed. The update is not forced, so outside the custom
  // mode, where the wells are not used, ApplyShape finds no difference and returns.
  WriteSettingInt(kBrushOptionsSection, "Color0", static_cast<int>(Item<CVyxColor>(this, kBrushColor0)->GetColor()));
  WriteSettingInt(kBrushOptionsSection, "Color1", static_cast<int>(Item<CVyxColor>(this, kBrushColor1)->GetColor()));
  UpdateBrush(0, 0);
}

// Forces a refresh on each showing, since the program's colours may have changed while the window
// was hidden.
void CBrushOptionsDlg::showEvent(QShowEvent* event) {
  UpdateBrush(1, 0);
  CVyxWindow::showEvent(event);
}

void CBrushOptionsDlg::OnCommand(int id) {
  switch (id) {
    case kBrushBlackOnWhite:
    case kBrushWhiteOnBlack:
    case kBrushCurrentColors:
    // Not forced: a mode with different colours is noticed by the comparison in ApplyShape.
    case kBrushCustomColors: UpdateBrush(0, 0); break;
    case kBrushDefault: SelectBrushFromTree(1); break;
    case kBrushAdvancedButton:
      // Just the code is set; the other fields go to the library as the last calls left them. A
      // distortion brush answers by showing its own options.
      GetBrushLibraryList().message.code = kBrushAdvanced;
      GetBrushLibraryList().CallCurrent();
      break;
    case kBrushHelp: ShowDialogHelp({"book3.hlp", 10, "book3/brushes.htm"}); break;
    case kBrushAbout: ShowAboutBox(); break;
    // Hides the window instead of destroying it, so the edits and the tree keep their state, and
    // showEvent refreshes the brush on the next showing.
    case kBrushX: hide(); break;
    default: break;
  }
}
