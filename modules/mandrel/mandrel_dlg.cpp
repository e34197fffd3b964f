/*
 * Lets the user edit one FractalParams record and shows the result in a live preview. An edit goes
 * through OnEdited, which brings the other half of the region fields into line, and then
 * RestartPreview, which reads the controls into the record and hands it to the worker together
 * with what may be kept. The worker paints into the dialog's own picture, so it is stopped or held
 * before that picture is replaced, cleared or passed on. Code that writes to the controls raises
 * the updating_ count first, so that its own writes are not taken for the user's.
 */
#include "modules/mandrel/mandrel_dlg.h"

#include <QCursor>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <string>
#include <thread>

#include "include/host_service.h"
#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/mandrel/fractal_region.h"
#include "modules/mandrel/mandrel_cursors.h"
#include "modules/mandrel/mandrel_prefs_dlg.h"
#include "modules/mandrel/mdz_file.h"
#include "picture/clipboard_transfer.h"
#include "picture/file_helpers.h"
#include "vyx/atom_registry.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/window_text.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";
constexpr const char* kHelpFile = "mandrel.hlp";
// Pairs of shown text and file pattern, parted by bars; two bars end the list.
constexpr const char* kMdzFilter = "Mandrel File (*.mdz)|*.mdz|All Files (*.*)|*.*||";
constexpr int kNoId = -1;

// One number field: label, edit and spin side by side, 34 + 40 + 10 = 84 units wide. From x = 32
// it ends at 116, which leaves room for the second column at 118. The label sits 2 units lower to
// line up with the text in the edit.
#define MANDREL_NUMBER(label, x, y, edit, spin)                         \
  {kNoId, ControlKind::kText, label, x, y + 2, 34, 10, kStyleLeft},     \
  {edit, ControlKind::kEdit, "", x + 34, y, 40, 12},                    \
  {spin, ControlKind::kSpin, "", x + 74, y, 10, 12}
// One colour row ending at 152 + 34 = 186, just short of the swatch at 190. The text field starts
// empty and is filled by WriteControls.
#define MANDREL_COLOUR(label, y, text, well, button, buttonText)        \
  {kNoId, ControlKind::kText, label, 32, y + 2, 44, 10, kStyleLeft},    \
  {text, ControlKind::kText, "", 76, y + 2, 56, 10, kStyleLeft},        \
  {well, ControlKind::kColorWell, "", 134, y, 16, 12},                  \
  {button, ControlKind::kButton, buttonText, 152, y, 34, 12}

// Controls with kNoId are never looked up again. The kMandrelSwatch entry only reserves a place:
// OnInitDialog puts a CSwatch there and moves the id to it.
const DialogControl kMandrelControls[] = {
    {kMandrelX, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
    {kMandrelLoad, ControlKind::kSysButton, "Load", 4, 22, 16, 14},
    {kMandrelSave, ControlKind::kSysButton, "Save", 4, 38, 16, 14},
    {kMandrelReset, ControlKind::kSysButton, "Reset", 4, 54, 16, 14},
    {kMandrelPreferences, ControlKind::kSysButton, "Preferences...", 4, 70, 16, 14},
    {kMandrelHelp, ControlKind::kSysButton, "Help", 4, 86, 16, 14},
    {kNoId, ControlKind::kText, "Based Type", 26, 6, 40, 10, kStyleLeft},
    {kMandrelType, ControlKind::kCombo, "", 70, 4, 160, 120},
    {kNoId, ControlKind::kGroupBox, "Dimensions", 26, 20, 204, 30},
    MANDREL_NUMBER("Width", 32, 32, kMandrelWidth, kMandrelWidthSpin),
    MANDREL_NUMBER("Height", 118, 32, kMandrelHeight, kMandrelHeightSpin),
    {kNoId, ControlKind::kGroupBox, "Parameters", 26, 54, 204, 44},
    {kNoId, ControlKind::kText, "c =", 32, 68, 14, 10, kStyleLeft},
    {kMandrelCr, ControlKind::kEdit, "", 48, 66, 60, 12},
    {kNoId, ControlKind::kText, "+", 110, 68, 8, 10, kStyleCenter},
    {kMandrelCi, ControlKind::kEdit, "", 120, 66, 60, 12},
    {kNoId, ControlKind::kText, "i", 182, 68, 8, 10, kStyleLeft},
    {kNoId, ControlKind::kText, "n Iterations", 32, 84, 44, 10, kStyleLeft},
    {kMandrelIterations, ControlKind::kEdit, "", 80, 82, 50, 12},
    {kMandrelIterationsSpin, ControlKind::kSpin, "", 130, 82, 10, 12},
    {kNoId, ControlKind::kGroupBox, "Region", 26, 102, 204, 92},
    MANDREL_NUMBER("X Center", 32, 114, kMandrelCentreX, kMandrelCentreXSpin),
    MANDREL_NUMBER("Y Center", 118, 114, kMandrelCentreY, kMandrelCentreYSpin),
    MANDREL_NUMBER("Left", 32, 128, kMandrelLeft, kMandrelLeftSpin),
    MANDREL_NUMBER("Top", 118, 128, kMandrelTop, kMandrelTopSpin),
    MANDREL_NUMBER("Right", 32, 142, kMandrelRight, kMandrelRightSpin),
    MANDREL_NUMBER("Bottom", 118, 142, kMandrelBottom, kMandrelBottomSpin),
    MANDREL_NUMBER("Width", 32, 156, kMandrelRegionWidth, kMandrelRegionWidthSpin),
    MANDREL_NUMBER("Height", 118, 156, kMandrelRegionHeight, kMandrelRegionHeightSpin),
    {kNoId, ControlKind::kText, "Zoom", 32, 176, 34, 10, kStyleLeft},
    {kMandrelZoom, ControlKind::kEdit, "", 66, 174, 40, 12},
    {kMandrelZoomIn, ControlKind::kButton, "+", 110, 174, 16, 12},
    {kMandrelZoomOut, ControlKind::kButton, "-", 128, 174, 16, 12},
    {kNoId, ControlKind::kGroupBox, "Colors", 26, 198, 204, 88},
    {kNoId, ControlKind::kText, "Palette Size", 32, 212, 44, 10, kStyleLeft},
    {kMandrelColors, ControlKind::kEdit, "", 76, 210, 36, 12},
    {kMandrelColorsSpin, ControlKind::kSpin, "", 112, 210, 10, 12},
    MANDREL_COLOUR("First Color", 226, kMandrelFirstText, kMandrelFirstWell, kMandrelFirstSelect, "&Select..."),
    MANDREL_COLOUR("Middle Color", 240, kMandrelMiddleText, kMandrelMiddleWell, kMandrelMiddleSelect, "S&elect..."),
    MANDREL_COLOUR("Last Color", 254, kMandrelLastText, kMandrelLastWell, kMandrelLastSelect, "S&elect..."),
    MANDREL_COLOUR("Infinity Color", 268, kMandrelInfinityText, kMandrelInfinityWell, kMandrelInfinitySelect,
                   "&Select..."),
    {kMandrelSwatch, ControlKind::kCustom, "", 190, 210, 34, 66, 0, FrameKind::kNone},
    {kNoId, ControlKind::kGroupBox, "Preview", 236, 4, 230, 200},
    {kMandrelPreview, ControlKind::kPictureView, "Preview", 242, 16, 210, 160, 0, FrameKind::kSunken},
    {kMandrelScrollY, ControlKind::kScrollBar, "", 454, 16, 8, 160, kStyleVertical},
    {kMandrelScrollX, ControlKind::kScrollBar, "", 242, 178, 210, 8},
    {kMandrelSavePicture, ControlKind::kSysButton, "Save Picture", 242, 188, 16, 12},
    {kMandrelCopy, ControlKind::kSysButton, "Copy To Clipboard", 260, 188, 16, 12},
    {kMandrelExport, ControlKind::kSysButton, "Export To Orvex Ky", 278, 188, 16, 12},
    {kMandrelView, ControlKind::kSysButton, "View", 296, 188, 16, 12},
    {kMandrelApply, ControlKind::kButton, "&Apply", 364, 264, 48, 14, kStyleGroup},
    {kMandrelClose, ControlKind::kButton, "Close", 416, 264, 48, 14},
};
#undef MANDREL_NUMBER
#undef MANDREL_COLOUR

const DialogTemplate kMandrelTemplate{"Brelix Mandrel v1.0", 470, 290, 0, kFont, 8, kMandrelControls};

// One line of the type list with the FractalParams::Type it stands for.
struct TypeItem {
  const char* text;
  int value;
};
// The order shown is not the order of the values: Julia is second in the list but has the value 6.
// The selection therefore has to be read and set by value, never by list position.
const TypeItem kTypeItems[] = {
    {"Mandelbrot", 0},
    {"Julia", 6},
    {"Mandelbrot Incomplete Form 1", 1},
    {"Mandelbrot Incomplete Form 2", 2},
    {"Mandelbrot Incomplete Form 3", 3},
    {"Mandelbrot Incomplete Form 4", 4},
    {"Mandelbrot Incomplete Form 5", 5},
};

// Theme pictures of the caption column and the preview buttons.
constexpr int kGlyphs[][2] = {
    {kMandrelLoad, 1041},        {kMandrelSave, 1065},  {kMandrelReset, 1082},  {kMandrelPreferences, 1004},
    {kMandrelSavePicture, 1067}, {kMandrelCopy, 1009},  {kMandrelExport, 1094}, {kMandrelView, 1080},
};

// Region edits: the four edges, then centre and size.
constexpr int kEdgeEdits[] = {kMandrelLeft, kMandrelTop, kMandrelRight, kMandrelBottom};
constexpr int kCentreEdits[] = {kMandrelCentreX, kMandrelCentreY, kMandrelRegionWidth, kMandrelRegionHeight};
// Each region edit with its spin; OnInitDialog gives all eight the same range and decimal entry.
constexpr int kRegionSpins[][2] = {
    {kMandrelCentreX, kMandrelCentreXSpin}, {kMandrelCentreY, kMandrelCentreYSpin},
    {kMandrelLeft, kMandrelLeftSpin},       {kMandrelTop, kMandrelTopSpin},
    {kMandrelRight, kMandrelRightSpin},     {kMandrelBottom, kMandrelBottomSpin},
    {kMandrelRegionWidth, kMandrelRegionWidthSpin}, {kMandrelRegionHeight, kMandrelRegionHeightSpin},
};
// ReadControls and WriteControls both walk this list, so a colour missing here would neither be
// shown nor read back.
constexpr int kWells[] = {kMandrelFirstWell, kMandrelMiddleWell, kMandrelLastWell, kMandrelInfinityWell};

// Gives the three bytes inside the record itself, so writing through the pointer changes the
// record. Any id that is not one of the other three wells gives the infinity colour.
uint8_t* ColourOf(FractalParams& p, int well) {
  switch (well) {
    case kMandrelFirstWell: return p.first;
    case kMandrelMiddleWell: return p.middle;
    case kMandrelLastWell: return p.last;
    default: return p.infinity;
  }
}
int TextOfWell(int well) {
  switch (well) {
    case kMandrelFirstWell: return kMandrelFirstText;
    case kMandrelMiddleWell: return kMandrelMiddleText;
    case kMandrelLastWell: return kMandrelLastText;
    default: return kMandrelInfinityText;
  }
}
// The 0 for any other id is what OnCommand tests to tell a Select button from the rest, so no well
// may have the id 0.
int WellOfButton(int id) {
  switch (id) {
    case kMandrelFirstSelect: return kMandrelFirstWell;
    case kMandrelMiddleSelect: return kMandrelMiddleWell;
    case kMandrelLastSelect: return kMandrelLastWell;
    case kMandrelInfinitySelect: return kMandrelInfinityWell;
    default: return 0;
  }
}

// The cast is not checked, so the id must belong to an edit control of the template.
CVyxEdit* Edit(const CVyxWindow* dialog, int id) { return static_cast<CVyxEdit*>(dialog->GetDlgItem(id)); }

// The swatch control: the palette picture stretched over it inside two 3-D frames.
class CSwatch : public QWidget {
 public:
  // The picture is borrowed, not copied: it has to outlive the widget, and redrawing it shows only
  // after update().
  CSwatch(QWidget* parent, const CPicture* picture) : QWidget(parent), picture_(picture) {}

 protected:
  // Two frames of one pixel each leave the picture the control's size less 4 in both directions,
  // which is the size OnInitDialog creates swatch_ with.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const WinRect r{0, 0, width(), height()};
    Draw3dRect(painter, r, ThemeDarkColor(), ThemeLightColor());
    Draw3dRect(painter, r.Inflated(-1, -1), ThemeDarkColor(), ThemeLightColor());
    DrawPicture(painter, r.Inflated(-2, -2).ToQRect(), picture_);
  }

 private:
  const CPicture* picture_;
};

// The service takes the picture's address as an integer. Without a current host call, or one
// without services, nothing happens.
void OpenInHost(CPicture* picture) {
  if (CurrentHostCall != nullptr && CurrentHostCall->services != nullptr)
    CurrentHostCall->services(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(picture));
}

}  // namespace

// Created on first use, so it does not depend on the order in which globals are initialised.
AtomRegistry& MandrelWindowRegistry() {
  static AtomRegistry registry;
  return registry;
}

// Guards the making, restarting and destroying of the worker. The mutex is not recursive: code
// that holds it must not call RestartPreview or StopPreview, which both take it.
std::mutex& MandrelRestartLock() {
  static std::mutex lock;
  return lock;
}

CMandrelDlg::CMandrelDlg()
    : CModuleDialog(&kMandrelTemplate, {kMandrelApply, kMandrelClose, kMandrelX, kMandrelHelp}, kHelpFile, 3,
                    "plug-ins/mandrel/parameters.htm") {}

// A worker still running would go on painting into preview_ while the members are being destroyed.
CMandrelDlg::~CMandrelDlg() { StopPreview(); }

// Works on a copy of the record and writes it back whatever the result, so the caller sees the
// edits even when the dialog is closed without applying. Answers 1 when DoModal gave 1 and 2 for
// everything else.
int CMandrelDlg::Run(FractalParams* params, HostCall* call) {
  params_ = *params;
  call_ = call;
  const int result = DoModal();
  *params = params_;
  // The order matters: the worker paints into preview_, so it must be gone before the picture is
  // cleared.
  StopPreview();
  preview_.Clear();
  swatch_.Clear();
  return result == 1 ? 1 : 2;
}

// Fills the template's controls, makes the pictures, connects the signals and starts the first
// preview. The type list must be filled before WriteControls selects an entry in it, and the
// preview picture must exist before the worker is built on its size.
void CMandrelDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  for (const auto& glyph : kGlyphs) static_cast<CVyxSysButton*>(GetDlgItem(glyph[0]))->SetThemeKey(glyph[1]);
  static_cast<CVyxSysButton*>(GetDlgItem(kMandrelHelp))->SetThemeKey(1027);
  // The swatch control is replaced by one that paints the palette picture.
  QWidget* place = GetDlgItem(kMandrelSwatch);
  auto* swatch = new CSwatch(this, &swatch_);
  swatch->setGeometry(place->geometry());
  // The id moves to the new widget and is taken off the placeholder, so that two controls never
  // carry it at once.
  swatch->setProperty(kControlIdProperty, kMandrelSwatch);
  place->setProperty(kControlIdProperty, QVariant());
  place->hide();
  // At least one pixel a side, however small the control is laid out.
  swatch_.Create(std::max(1, swatch->width() - 4), std::max(1, swatch->height() - 4));

  // A stored size is first held to the sides a picture may have, then checked for memory; one that
  // needs too much falls back to 320 x 240. The size in use is written back, so a bad setting does
  // not raise the same message next time.
  int previewWidth = std::clamp(ReadModuleSettingInt(nullptr, "PreviewWidth", 320), 1, kMaxPictureSide);
  int previewHeight = std::clamp(ReadModuleSettingInt(nullptr, "PreviewHeight", 240), 1, kMaxPictureSide);
  if (!PreviewFits(previewWidth, previewHeight, 320, 240)) previewWidth = 320, previewHeight = 240;
  WriteModuleSettingInt(nullptr, "PreviewWidth", previewWidth);
  WriteModuleSettingInt(nullptr, "PreviewHeight", previewHeight);
  preview_.Create(previewWidth, previewHeight);
  AttachPreview();

  auto* types = static_cast<CVyxComboBox*>(GetDlgItem(kMandrelType));
  for (const TypeItem& item : kTypeItems) types->AddString(item.text, item.value);
  // Another type changes the iteration itself, so no pixel state can be kept.
  connect(types, QOverload<int>::of(&QComboBox::activated), this, [this] { RestartPreview(false, false); });

  // These three settings take precedence over the record passed to Run, whose own values serve as
  // the defaults.
  params_.scrWidth = static_cast<uint16_t>(ReadModuleSettingInt(nullptr, "scrWidth", params_.scrWidth));
  params_.scrHeight = static_cast<uint16_t>(ReadModuleSettingInt(nullptr, "scrHeight", params_.scrHeight));
  params_.K = static_cast<uint32_t>(ReadModuleSettingInt(nullptr, "K", static_cast<int>(params_.K)));

  // Number edits with their spins; every edit reports its changes.
  auto bind = [this](int edit, int spin, int lower, int upper) {
    auto* control = static_cast<CVyxSpinButton*>(GetDlgItem(spin));
    control->SetBuddy(Edit(this, edit));
    control->SetRange(lower, upper);
  };
  bind(kMandrelWidth, kMandrelWidthSpin, 1, kMaxPictureSide);
  bind(kMandrelHeight, kMandrelHeightSpin, 1, kMaxPictureSide);
  // Any size a picture's sides can be stored in may be typed: one no picture can take ends the command
  // without a picture rather than being held to the spin's range.
  for (int id : {kMandrelWidth, kMandrelHeight}) Edit(this, id)->SetRange(0, 65535);
  bind(kMandrelIterations, kMandrelIterationsSpin, 0, static_cast<int>(kMaxFractalIterations));
  bind(kMandrelColors, kMandrelColorsSpin, 2, static_cast<int>(kMaxFractalColors));
  // The region's coordinates keep their decimals.
  for (const auto& pair : kRegionSpins) {
    // The range is in edit units, so 1000000 stands for the real coordinate 10000.
    Edit(this, pair[0])->SetDecimal(true);
    bind(pair[0], pair[1], -1000000, 1000000);
  }
  // The zoom changes through the buttons, a click, a loaded file or a reset. ReadControls never
  // reads this field; params_.Zoom is the value that counts.
  Edit(this, kMandrelZoom)->setReadOnly(true);
  // Width and Height are left out on purpose: they set the size of the final picture and have no
  // effect on the preview. Their values are picked up by the next ReadControls.
  for (int id : {kMandrelCr, kMandrelCi, kMandrelIterations, kMandrelColors, kMandrelLeft, kMandrelTop, kMandrelRight,
                 kMandrelBottom, kMandrelCentreX, kMandrelCentreY, kMandrelRegionWidth, kMandrelRegionHeight})
    connect(Edit(this, id), &QLineEdit::textChanged, this, [this, id] { OnEdited(id); });
  for (int id : {kMandrelScrollX, kMandrelScrollY}) {
    auto* bar = static_cast<QScrollBar*>(GetDlgItem(id));
    // The bars do not show a position. They rest at 0, the middle of the range, and serve only as
    // buttons for steps in either direction.
    bar->setRange(-10, 10);
    bar->setPageStep(10);
    // Single steps count 1 and page steps 10; dragging the slider gives 0 and scrolls nothing.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, id](int action) {
      const int step = action == QAbstractSlider::SliderSingleStepAdd   ? 1
                       : action == QAbstractSlider::SliderSingleStepSub ? -1
                       : action == QAbstractSlider::SliderPageStepAdd   ? 10
                       : action == QAbstractSlider::SliderPageStepSub   ? -10
                                                                        : 0;
      // Qt sends actionTriggered before it takes over the new slider value, so a reset made here
      // directly would be overwritten. Queued, it runs afterwards and brings the bar back to the
      // middle.
      QMetaObject::invokeMethod(bar, [bar] { bar->setValue(0); }, Qt::QueuedConnection);
      if (step != 0) id == kMandrelScrollX ? ScrollPreview(step, 0) : ScrollPreview(0, step);
    });
  }
  auto* pane = static_cast<CVyxPicture*>(GetDlgItem(kMandrelPreview));
  // The left button zooms in on the point, any other button zooms out.
  pane->clickHandler = [this](int px, int py, int left, int) { ClickPreview(px, py, left != 0); };
  ShowPaneCursor();

  WriteControls();
  MandrelWindowRegistry().SetWindow(static_cast<std::uintptr_t>(winId()));
  // From here on changes count as the user's. RestartPreview returns at once while the count is
  // not zero, so this has to come before the first start.
  updating_ = 0;
  RestartPreview(false, false);
}

void CMandrelDlg::AttachPreview() {
  auto* pane = static_cast<CVyxPicture*>(GetDlgItem(kMandrelPreview));
  pane->surroundColor = ThemeDarkColor();
  pane->ShowPicture(&preview_, 1);
}

double CMandrelDlg::EditNumber(int id) const { return Edit(this, id)->GetFloat(); }

void CMandrelDlg::SetEditNumber(int id, double value) { Edit(this, id)->SetFloat(value, -1); }

// Collects the controls into params_, dividing coordinates and c by 100 since the edits show real
// values times 100: 15 in the edit becomes 0.15. Zoom is not touched, and centre and size are not
// read, because the edges alone define the region.
void CMandrelDlg::ReadControls() {
  params_.Type = static_cast<CVyxComboBox*>(GetDlgItem(kMandrelType))->GetCurValue();
  // A value outside the seven types falls back to Mandelbrot, so no unknown type reaches the
  // arithmetic.
  if (params_.Type < 0 || params_.Type >= kFractalTypeCount) params_.Type = 0;
  params_.scrWidth = static_cast<uint16_t>(std::clamp(Edit(this, kMandrelWidth)->GetInt(), 0, 65535));
  params_.scrHeight = static_cast<uint16_t>(std::clamp(Edit(this, kMandrelHeight)->GetInt(), 0, 65535));
  // An iteration limit or a palette beyond what a file may hold would keep the preview busy for minutes.
  params_.K = static_cast<uint32_t>(std::clamp(Edit(this, kMandrelIterations)->GetInt(), 0,
                                               static_cast<int>(kMaxFractalIterations)));
  // 0 and 1 may pass here while a number is being typed; FractalPalette raises them to 2 in the
  // copy it is given.
  params_.nColors = static_cast<uint32_t>(std::clamp(Edit(this, kMandrelColors)->GetInt(), 0,
                                                     static_cast<int>(kMaxFractalColors)));
  params_.Ax = EditNumber(kMandrelCr) / 100;
  params_.Ay = EditNumber(kMandrelCi) / 100;
  params_.Left = EditNumber(kMandrelLeft) / 100;
  params_.Top = EditNumber(kMandrelTop) / 100;
  params_.Right = EditNumber(kMandrelRight) / 100;
  params_.Bottom = EditNumber(kMandrelBottom) / 100;
  for (int well : kWells) {
    // The well gives blue, green, red, while the record keeps red, green, blue, hence the swap of
    // the outer two.
    uint8_t bgr[3];
    static_cast<CVyxColor*>(GetDlgItem(well))->GetColorBytes(bgr);
    uint8_t* rgb = ColourOf(params_, well);
    rgb[0] = bgr[2], rgb[1] = bgr[1], rgb[2] = bgr[0];
  }
}

// Shows the record in every control, the opposite of ReadControls. The count keeps each text
// change from starting a preview with half of the fields still old. Centre and size are not in the
// record, so they are worked out last, from the edges just written.
void CMandrelDlg::WriteControls() {
  ++updating_;
  static_cast<CVyxComboBox*>(GetDlgItem(kMandrelType))->SelectValue(params_.Type);
  Edit(this, kMandrelWidth)->SetInt(params_.scrWidth);
  Edit(this, kMandrelHeight)->SetInt(params_.scrHeight);
  // The record's value is unsigned; without the cap 4294967295 would turn into -1 instead of
  // showing as 2147483647.
  Edit(this, kMandrelIterations)->SetInt(static_cast<int>(std::min<uint32_t>(params_.K, INT32_MAX)));
  Edit(this, kMandrelColors)->SetInt(static_cast<int>(std::min<uint32_t>(params_.nColors, INT32_MAX)));
  SetEditNumber(kMandrelCr, params_.Ax * 100);
  SetEditNumber(kMandrelCi, params_.Ay * 100);
  SetEditNumber(kMandrelLeft, params_.Left * 100);
  SetEditNumber(kMandrelTop, params_.Top * 100);
  SetEditNumber(kMandrelRight, params_.Right * 100);
  SetEditNumber(kMandrelBottom, params_.Bottom * 100);
  for (int well : kWells) {
    const uint8_t* rgb = ColourOf(params_, well);
    static_cast<CVyxColor*>(GetDlgItem(well))->SetRGB(rgb[0], rgb[1], rgb[2]);
    SetWindowText(GetDlgItem(TextOfWell(well)), QString::fromStdString(ColourText(rgb)));
  }
  Edit(this, kMandrelZoom)->SetRatio(params_.Zoom);
  DrawSwatch();
  DeriveCentre();
  --updating_;
}

// Paints the palette from top to bottom, one entry to a row. With 16 colours and 60 rows, row 30
// gets 30 x 15 / 60 = 7.5, that is entry 7. Without a picture it does nothing.
void CMandrelDlg::DrawSwatch() {
  if (!swatch_.HasPixels()) return;
  // FractalPalette may raise nColors, so it gets a copy and the user's typed number stays as it
  // is. The count is then read from the copy, to match the entries made.
  FractalParams copy = params_;
  const FractalPaletteEntries palette = FractalPalette(&copy);
  const uint32_t n = copy.nColors;
  const int height = swatch_.GetHeight(), width = swatch_.GetWidth();
  for (int r = 0; r < height; ++r) {
    const uint32_t entry = std::min<uint32_t>(n - 1, static_cast<uint32_t>(r * (n - 1.0) / height));
    uint8_t* pixel = swatch_.GetRow(r);
    for (int x = 0; x < width; ++x, pixel += 3) std::copy(palette[entry].begin(), palette[entry].end(), pixel);
  }
  GetDlgItem(kMandrelSwatch)->update();
}

// Recomputes centre and size from the edges. The count matters here: without it, writing the
// centre would come back through OnEdited to DeriveEdges and rewrite the very edge being typed. It
// is a counter rather than a flag because WriteControls calls this with its own guard still up.
void CMandrelDlg::DeriveCentre() {
  ++updating_;
  const RegionCentre c = CentreOfEdges({EditNumber(kMandrelLeft), EditNumber(kMandrelTop), EditNumber(kMandrelRight),
                                        EditNumber(kMandrelBottom)});
  SetEditNumber(kMandrelCentreX, c.centreX);
  SetEditNumber(kMandrelCentreY, c.centreY);
  SetEditNumber(kMandrelRegionWidth, c.width);
  SetEditNumber(kMandrelRegionHeight, c.height);
  --updating_;
}

// The reverse of DeriveCentre, used after a change of centre or size. The edges must be written
// before the preview restarts, since ReadControls takes the region from them.
void CMandrelDlg::DeriveEdges() {
  ++updating_;
  const RegionEdges e = EdgesOfCentre({EditNumber(kMandrelCentreX), EditNumber(kMandrelCentreY),
                                       EditNumber(kMandrelRegionWidth), EditNumber(kMandrelRegionHeight)});
  SetEditNumber(kMandrelLeft, e.left);
  SetEditNumber(kMandrelTop, e.top);
  SetEditNumber(kMandrelRight, e.right);
  SetEditNumber(kMandrelBottom, e.bottom);
  --updating_;
}

// Picks the least work a change allows. A new iteration limit keeps the pixel states; an edge or
// centre field first updates its counterparts and then starts afresh. Changing Left from -150 to
// -50 with Right at 150 gives centre 50 and width 200.
void CMandrelDlg::OnEdited(int id) {
  if (updating_) return;
  if (id == kMandrelIterations) return RestartPreview(false, true);
  if (id == kMandrelColors) {
    // A changed palette size still ends in a full computation, since the worker then drops this
    // request. Only a text that leaves the number the same, such as an added leading zero, gets by
    // with recolouring.
    RestartPreview(true, false);
    return DrawSwatch();
  }
  if (std::find(std::begin(kEdgeEdits), std::end(kEdgeEdits), id) != std::end(kEdgeEdits)) DeriveCentre();
  if (std::find(std::begin(kCentreEdits), std::end(kCentreEdits), id) != std::end(kCentreEdits)) DeriveEdges();
  RestartPreview(false, false);
}

// A new colour leaves the pixel states valid, so the preview is only recoloured.
void CMandrelDlg::OnValueChanged(QWidget* control) {
  if (updating_) return;
  for (int well : kWells)
    if (control == GetDlgItem(well)) {
      RestartPreview(true, false);
      // Drawn after the restart, because it is RestartPreview that reads the new colour into
      // params_, from which the swatch is made.
      DrawSwatch();
    }
}

// The one way to set the preview going: reads the controls, makes the worker if there is none, and
// passes on the record with the two requests to keep states. The worker decides whether they can
// be met. While controls are being written it does nothing, so callers have to lower the count
// first.
void CMandrelDlg::RestartPreview(bool coloursOnly, bool iterations) {
  if (updating_) return;
  ReadControls();
  auto* pane = static_cast<CVyxPicture*>(GetDlgItem(kMandrelPreview));
  const std::lock_guard lock(MandrelRestartLock());
  if (!worker_) {
    // The worker tells the pane it is done through the pane's own thread; by then the preview may have
    // been restarted, so the cursor follows the worker's state rather than the message.
    try {
      // The callback runs on the worker, which must not touch widgets. The queued call moves the
      // work to the pane's thread, and Qt drops it if the pane is destroyed first.
      worker_ = std::make_unique<CFractalPreviewThread>(&preview_, pane, [this, pane] {
        QMetaObject::invokeMethod(pane, [this] { ShowPaneCursor(); }, Qt::QueuedConnection);
      });
    } catch (const std::bad_alloc&) {
      ovxDlgMessageBox("Mandrel", "There is not enough memory for the preview.", 0, 1, 0);
      return;
    }
  }
  worker_->Restart(params_, coloursOnly, iterations);
  ShowPaneCursor();
}

// Shows the hourglass aim as long as a worker exists and has not finished. If the embedded cursor
// cannot be had, a plain cross takes its place.
void CMandrelDlg::ShowPaneCursor() {
  const bool busy = worker_ && !worker_->IsDone();
  GetDlgItem(kMandrelPreview)
      ->setCursor(EmbeddedCursor(MandrelCursorResources(), busy ? kFractalBusyCursor : kFractalPaneCursor)
                      .value_or(QCursor(Qt::CrossCursor)));
}

// Destroying the worker stops its thread, so after this call preview_ belongs to the dialog alone.
// The next RestartPreview makes a new worker.
void CMandrelDlg::StopPreview() {
  const std::lock_guard lock(MandrelRestartLock());
  worker_.reset();
}

// Checks every 5 ms until the preview is done. Answers false when the time runs out or there is no
// worker. The calling thread sleeps meanwhile, so queued messages such as the cursor change wait
// as well.
bool CMandrelDlg::WaitForPreview(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (worker_ && !worker_->IsDone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return worker_ != nullptr;
}

// Changes only the magnification: the edges keep describing the region at zoom 1, and the preview
// shows that region divided by the zoom. An edge distance of 3.0 at zoom 2 shows 1.5.
void CMandrelDlg::SetZoom(double factor) {
  params_.Zoom *= factor;
  ++updating_;
  Edit(this, kMandrelZoom)->SetRatio(params_.Zoom);
  --updating_;
  DeriveEdges();
  RestartPreview(false, false);
}

// Makes the clicked point the new centre and zooms by 2 or 0.5. With the region -1.5 to 1.5 at
// zoom 1 and a preview 320 wide, a left click at 240 gives x = 0.75; the edges become -0.75 and
// 2.25, and at zoom 2 the preview shows 0 to 1.5.
void CMandrelDlg::ClickPreview(int px, int py, bool left) {
  // PreviewPoint works from the record, so the record must hold the edges now in the edits.
  ReadControls();
  double x, y;
  PreviewPoint(params_, px, py, preview_.GetWidth(), preview_.GetHeight(), &x, &y);
  // Both coordinates go in under one guard; otherwise the first would start a preview with the new
  // X and the old Y.
  ++updating_;
  SetEditNumber(kMandrelCentreX, x * 100);
  SetEditNumber(kMandrelCentreY, y * 100);
  --updating_;
  DeriveEdges();
  SetZoom(left ? 2.0 : 0.5);
}

// Moves the centre by the step in edit units divided by the zoom, so a step covers the same share
// of the preview at any magnification. With a width of 300, a page step of 10 moves 10 of 300
// units at zoom 1 and 5 of the 150 shown at zoom 2, a thirtieth both times.
void CMandrelDlg::ScrollPreview(int dx, int dy) {
  ++updating_;
  SetEditNumber(kMandrelCentreX, EditNumber(kMandrelCentreX) + dx / params_.Zoom);
  SetEditNumber(kMandrelCentreY, EditNumber(kMandrelCentreY) + dy / params_.Zoom);
  --updating_;
  DeriveEdges();
  RestartPreview(false, false);
}

// Checks the size before anything is allocated and tells the user when it is refused. A pixel
// takes 3 bytes of picture and 24 of state: 4000 x 4000 needs 432,000,000 bytes and passes, while
// 5000 x 5000 needs 675,000,000 and is refused, shown as 643 MB.
bool CMandrelDlg::PreviewFits(int width, int height, int keptWidth, int keptHeight) {
  const uint64_t bytes = CFractalPreviewThread::BytesFor(width, height);
  if (bytes <= CFractalPreviewThread::kMaxBytes) return true;
  const std::string text = "A preview of " + std::to_string(width) + " x " + std::to_string(height) + " pixels needs " +
                           std::to_string(bytes >> 20) + " MB of memory, more than the " +
                           std::to_string(CFractalPreviewThread::kMaxBytes >> 20) +
                           " MB a preview may take.\nThe preview keeps " + std::to_string(keptWidth) + " x " +
                           std::to_string(keptHeight) + " pixels.";
  ovxDlgMessageBox("Mandrel", text.c_str(), 0, 1, 0);
  return false;
}

// Swaps the preview for one of another size. A refused size leaves the running preview alone and
// puts the current size back into the settings.
void CMandrelDlg::ResizePreview(int width, int height) {
  width = std::clamp(width, 1, kMaxPictureSide);
  height = std::clamp(height, 1, kMaxPictureSide);
  if (!PreviewFits(width, height, preview_.GetWidth(), preview_.GetHeight())) {
    WriteModuleSettingInt(nullptr, "PreviewWidth", preview_.GetWidth());
    WriteModuleSettingInt(nullptr, "PreviewHeight", preview_.GetHeight());
    return;
  }
  // The worker's states are laid out for the old width and height, so it cannot be carried over;
  // it has to go before Create replaces the pixels it paints.
  StopPreview();
  preview_.Create(width, height);
  AttachPreview();
  RestartPreview(false, false);
}

// Lets an action read the preview while no pass is writing to it; an unfinished preview then goes
// on where it was. The parameter is a plain function pointer, so only functions and lambdas
// without captures fit.
void CMandrelDlg::WithPreviewHeld(void (*action)(CPicture* picture)) {
  if (worker_) worker_->Hold();
  action(&preview_);
  if (worker_) worker_->Release();
}

// Loads a parameter file into the record and shows it. A cancelled dialog changes nothing, and the
// folder is remembered even if the file then turns out to be unreadable.
void CMandrelDlg::LoadParameters() {
  const std::string folder = ReadModuleSettingString(nullptr, "OpenFileDir", "");
  char** paths = ovxDlgOpenFileDialog(folder.c_str(), "MDZ", "Mandrel - Load", kMdzFilter, kFileSelectorOpen, nullptr,
                                      nullptr, nullptr);
  if (paths == nullptr || paths[0] == nullptr) return;
  const std::string path = paths[0];
  WriteModuleSettingString(nullptr, "OpenFileDir", ExtractFolder(path, false));
  const int result = ReadMandrelFile(path, &params_);
  if (result == 1) {
    // The controls must be written first: RestartPreview reads them back and would otherwise
    // overwrite the loaded values with the old ones.
    WriteControls();
    RestartPreview(false, false);
    return;
  }
  const char* pattern =
      result == -4 ? "An error occurred while open file \"%s\"."
      : result == -3
          ? "Current version of Mandrel cannot load file \"%s\", it seams that this file was created using a more "
            "recent version of Mandrel."
          : "File \"%s\" is not a Mandrel File or was created with a more recent version of Mandrel.";
  // Only the message for a file that would not open gives the full path; the others give the bare
  // name.
  const std::string name = result == -4 ? path : FindFileName(path);
  std::string text(pattern);
  // The name is put in as text and not through a format call, so a percent sign in a file name
  // does no harm.
  text.replace(text.find("%s"), 2, name);
  ovxDlgMessageBox("Mandrel", text.c_str(), 0, 1, 0);
}

void CMandrelDlg::SaveParameters() {
  const std::string folder = ReadModuleSettingString(nullptr, "SaveFileDir", "");
  char** paths = ovxDlgOpenFileDialog(folder.c_str(), "MDZ", "Mandrel - Save", kMdzFilter, 0, nullptr, nullptr, nullptr);
  if (paths == nullptr || paths[0] == nullptr) return;
  const std::string path = paths[0];
  WriteModuleSettingString(nullptr, "SaveFileDir", ExtractFolder(path, false));
  // Picks up edits that start no preview, such as the picture's width and height.
  ReadControls();
  WriteMandrelFile(path, &params_);
}

// The Select buttons are dealt with first, through their wells. What this dialog does not know
// goes on to the base class.
void CMandrelDlg::OnCommand(int id) {
  if (const int well = WellOfButton(id)) {
    static_cast<CVyxColor*>(GetDlgItem(well))->PickColor();
    return;
  }
  switch (id) {
    case kMandrelZoomIn: return SetZoom(2.0);
    case kMandrelZoomOut: return SetZoom(0.5);
    case kMandrelSavePicture: return WithPreviewHeld([](CPicture* p) { SavePictureAsBmp(p); });
    case kMandrelCopy: return WithPreviewHeld([](CPicture* p) { SetClipboardPicture(p); });
    case kMandrelExport: return WithPreviewHeld(OpenInHost);
    case kMandrelView: return WithPreviewHeld([](CPicture* p) { ovxDlgFullScreen(p); });
    case kMandrelLoad: return LoadParameters();
    case kMandrelSave: return SaveParameters();
    case kMandrelReset:
      // The default record also resets the zoom, the colours and the picture size, not just the
      // region.
      params_ = FractalParams{};
      WriteControls();
      return RestartPreview(false, false);
    case kMandrelPreferences: {
      // The size chosen in the preferences comes back through this callback while that dialog is
      // still open, so the preview changes behind it.
      CMandrelPrefsDlg prefs([this](int width, int height) { ResizePreview(width, height); });
      prefs.Run();
      return;
    }
    default: CModuleDialog::OnCommand(id);
  }
}

// Stores the whole record as module settings, one key for each value, after a last look at the
// controls.
void CMandrelDlg::OnOk() {
  ReadControls();
  const FractalParams& p = params_;
  WriteModuleSettingInt(nullptr, "Type", p.Type);
  WriteModuleSettingInt(nullptr, "scrWidth", p.scrWidth);
  WriteModuleSettingInt(nullptr, "scrHeight", p.scrHeight);
  // Real numbers are kept as text with six decimals: 0.15 is stored as 0.150000, and anything
  // finer is rounded away.
  auto real = [](const char* name, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    WriteModuleSettingString(nullptr, name, text);
  };
  real("Ax", p.Ax);
  real("Ay", p.Ay);
  WriteModuleSettingInt(nullptr, "K", static_cast<int>(p.K));
  real("Zoom", p.Zoom);
  real("Left", p.Left);
  real("Top", p.Top);
  real("Right", p.Right);
  real("Bottom", p.Bottom);
  WriteModuleSettingInt(nullptr, "nColors", static_cast<int>(p.nColors));
  // The two tables run in parallel, so a row of names must stay at the same position as its
  // colour: 0 first, 1 last, B infinity, M middle.
  const char* names[4][3] = {{"R0", "G0", "B0"}, {"R1", "G1", "B1"}, {"RB", "GB", "BB"}, {"RM", "GM", "BM"}};
  const uint8_t* colours[4] = {p.first, p.last, p.infinity, p.middle};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 3; ++i) WriteModuleSettingInt(nullptr, names[c][i], colours[c][i]);
}
