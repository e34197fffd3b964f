/*
 * Builds the Postern window and carries pixels through three pictures: target_ belongs to the
 * host, work_ is the copy a plug-in filters, and preview_ holds what the window shows. RunSelected
 * renews work_ from target_, runs the chosen filter on it and hands over to Compose, which mixes
 * work_ with target_ by the current switches. applyMode_ decides where the mix goes: into preview_
 * while the window is in use, into the host once OnOk has set it. The tree rows carry addresses of
 * database entries, so the tree has to be refilled after each rescan of the database.
 */
#include "modules/postern/postern_dlg.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>

#include "engine/pixel_ops.h"
#include "include/ovx_dialogs.h"
#include "modframe/number_edits.h"
#include "modules/filtercommon/filter_write_back.h"
#include "modules/filtercommon/preview_pane_buttons.h"
#include "modules/postern/filter_run.h"
#include "modules/postern/postern_folders_dlg.h"
#include "modules/postern/plugin_database.h"
#include "picture/selection.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_preview.h"
#include "vyx/picture_view.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

// Stored as the row's user data where a filter row stores the address of its entry; SelectedEntry
// tells the two apart by this value alone.
constexpr int kGroupItem = 10;  // tree items of sources and categories

// GetDlgItem results are cast by the control kinds given here, so a changed kind needs the
// matching static_cast changed in the methods below.
const DialogControl kPosternControls[] = {
    {-1, ControlKind::kText, "Plug-ins", 24, 4, 120, 10, kStyleLeft},
    {kPosternTree, ControlKind::kList, "", 24, 16, 126, 176, 0, FrameKind::kSunken},
    {-1, ControlKind::kText, "Preview", 156, 4, 120, 10, kStyleLeft},
    {kPosternPreview, ControlKind::kPictureView, "", 156, 16, 120, 104, 0, FrameKind::kSunken},
    {kPosternPreviewSave, ControlKind::kSysButton, "Save", 156, 124, 22, 12, kStyleTextToolTip},
    {kPosternPreviewCopy, ControlKind::kSysButton, "Copy to clipboard", 180, 124, 22, 12, kStyleTextToolTip},
    {kPosternPreviewExport, ControlKind::kSysButton, "Export to Orvex Ky", 204, 124, 22, 12, kStyleTextToolTip},
    {kPosternPreviewView, ControlKind::kSysButton, "View", 228, 124, 22, 12, kStyleTextToolTip},
    {kPosternChecker0, ControlKind::kColorWell, "", 254, 124, 10, 12},
    {kPosternChecker1, ControlKind::kColorWell, "", 266, 124, 10, 12},
    {1005, ControlKind::kGroupBox, "Apply To", 282, 4, 120, 58, 0, FrameKind::kGroupTitle},
    {kPosternRed, ControlKind::kCheckBox, "Red", 288, 16, 50, 10},
    {kPosternGreen, ControlKind::kCheckBox, "Green", 288, 28, 50, 10},
    {kPosternBlue, ControlKind::kCheckBox, "Blue", 342, 16, 50, 10},
    {kPosternGray, ControlKind::kCheckBox, "Gray", 342, 28, 50, 10},
    {kPosternEditableAlpha, ControlKind::kCheckBox, "Editable transparency", 288, 40, 110, 10},
    {kPosternAlphaSelection, ControlKind::kCheckBox, "Use alpha channel as selection", 288, 50, 112, 10},
    {1008, ControlKind::kGroupBox, "Options", 282, 66, 120, 68, 0, FrameKind::kGroupTitle},
    {1032, ControlKind::kText, "Transparency :", 288, 78, 52, 10, kStyleLeft},
    {kPosternTransparency, ControlKind::kEdit, "", 342, 76, 28, 12},
    {kPosternTransparencySpin, ControlKind::kSpin, "", 370, 76, 10, 12},
    {kPosternTransparencySlider, ControlKind::kSlider, "", 288, 90, 108, 12},
    {1018, ControlKind::kText, "Foreground Color :", 288, 106, 70, 10, kStyleLeft},
    {kPosternForeground, ControlKind::kColorWell, "", 362, 104, 34, 12},
    {1017, ControlKind::kText, "Background Color :", 288, 120, 70, 10, kStyleLeft},
    {kPosternBackground, ControlKind::kColorWell, "", 362, 118, 34, 12},
    {1006, ControlKind::kGroupBox, "Photoshop Preferences", 156, 140, 120, 52, 0, FrameKind::kGroupTitle},
    {1004, ControlKind::kText, "Interpolation", 162, 151, 60, 10, kStyleLeft},
    {kPosternNearest, ControlKind::kRadio, "Nearest Neighbor", 162, 162, 66, 10, kStyleGroup},
    {kPosternBilinear, ControlKind::kRadio, "Bilinear", 230, 162, 44, 10},
    {1035, ControlKind::kText, "Serial Number :", 162, 177, 52, 10, kStyleLeft},
    {kPosternSerial, ControlKind::kEdit, "", 216, 175, 54, 12, kStyleGroup},
    {kPosternLogo, ControlKind::kPicturePreview, "Logo", 282, 140, 120, 52, 0, FrameKind::kSunken},
    {kPosternGauge, ControlKind::kProgress, "", 24, 198, 378, 10},
    {kPosternTest, ControlKind::kButton, "&Test", 24, 216, 50, 14, kStyleGroup},
    {kPosternAbout, ControlKind::kButton, "A&bout...", 78, 216, 50, 14},
    {kPosternOptions, ControlKind::kSysButton, "Options", 132, 216, 22, 14, kStyleTextToolTip},
    {kPosternApply, ControlKind::kButton, "&Apply", 238, 216, 50, 14},
    {kPosternCancel, ControlKind::kButton, "&Cancel", 292, 216, 50, 14},
    {kPosternHelpButton, ControlKind::kButton, "&Help...", 346, 216, 56, 14},
    {kPosternHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kPosternClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kPosternTemplate{"Brelix Postern", 408, 240, 0, "MS Sans Serif", 8, kPosternControls};

// The window's gauge while one of its runs goes on.
CVyxProgress* gGauge = nullptr;
// The filter runs inside one call from the window, so repaint() draws the gauge at once instead of
// waiting for the event loop.
void GaugeRange(int first, int last) {
  if (gGauge != nullptr) gGauge->SetRange(first, last), gGauge->repaint();
}
int GaugeStep(int position) {
  if (gGauge != nullptr) gGauge->SetPos(position), gGauge->repaint();
  return 1;  // the window never stops a run
}
// Texts sent by a run are dropped, as the window has only a bar to show progress.
void GaugeText(const char*, const char*) {}
const ProgressOps kGaugeProgress = {GaugeRange, GaugeStep, GaugeText};

// A picture without an alpha plane counts as opaque. Otherwise a single byte below 255 is enough
// to return false; the plane is read as width times height bytes without gaps.
bool FullyOpaque(const CPicture& picture) {
  if (!picture.HasAlpha()) return true;
  const uint8_t* alpha = picture.GetAlphaPlane();
  return std::all_of(alpha, alpha + static_cast<size_t>(picture.GetWidth()) * picture.GetHeight(),
                     [](uint8_t a) { return a == 255; });
}

// The plain mean of the three bytes, rounded down, so the channel order does not matter: 10, 20
// and 60 give 30.
int Grey(const uint8_t* pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

// The module's logo: its name over a dark blue band.
void DrawLogo(CPicture* logo, QSize size) {
  // A new QImage holds undefined pixels; the gradient fill below covers all of them before the
  // text is drawn.
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient band(0, 0, size.width(), size.height());
  band.setColorAt(0, QColor(16, 32, 96));
  band.setColorAt(1, QColor(64, 128, 200));
  painter.fillRect(image.rect(), band);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  // A quarter of the height, but at least 10 pixels: a height of 80 gives 20, a height of 36 gives
  // 10 instead of 9.
  font.setPixelSize(std::max(10, size.height() / 4));
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, "Brelix Postern");
  // The painter has to let go of the image before its pixels are read for the picture.
  painter.end();
  BitmapToPicture(logo, &image);
}

}  // namespace

// Packs the colour with red in the lowest byte, so 255, 128, 0 becomes 0x0080FF, and unpacks the
// answer the same way. If the dialog hands back the colour it was given, rgb stays untouched and
// the result is false.
bool PosternPickColor(uint8_t* rgb) {
  const OvxColorRef before = static_cast<OvxColorRef>(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
  const OvxColorRef after = ovxDlgOpenColorDialog(before, "Postern - Select Color");
  if (after == before) return false;
  rgb[0] = static_cast<uint8_t>(after), rgb[1] = static_cast<uint8_t>(after >> 8), rgb[2] = static_cast<uint8_t>(after >> 16);
  return true;
}

CPosternDlg::CPosternDlg(PlugInDatabase* database, HostCall* call)
    : CModuleDialog(&kPosternTemplate, {kPosternApply, kPosternCancel, kPosternClose, kPosternHelp}, nullptr, 0,
                    "plug-ins/postern/panel.htm"),
      database_(database), call_(call) {
  // Also sets isSprite_, which later decides both the cast of target_ and the function that writes
  // the result. target_ may be null here, and Run then refuses to open the window.
  target_ = GetFilterTarget(call_, &isSprite_, 0);
  // Gives Compose a picture to mix even before the first filter run.
  if (target_ != nullptr) work_.Copy(target_);
}

CPosternDlg::~CPosternDlg() = default;

// OnInitDialog uses target_ without a check, so the window must not open without one; 2 is also
// what Cancel gives.
int CPosternDlg::Run() { return target_ == nullptr ? 2 : DoModal(); }

void CPosternDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  // While this is set, changes to the transparency text do not reach Compose, which would
  // otherwise mix pictures and set tested_ before the window is ready.
  filling_ = true;
  SetTitle("Brelix Postern");
  const std::pair<int, int> glyphs[] = {{kPosternPreviewSave, PreviewButtonThemeKey(PreviewButton::kSave)},
                                        {kPosternPreviewCopy, PreviewButtonThemeKey(PreviewButton::kCopy)},
                                        {kPosternPreviewExport, PreviewButtonThemeKey(PreviewButton::kExport)},
                                        {kPosternPreviewView, PreviewButtonThemeKey(PreviewButton::kView)},
                                        {kPosternOptions, 1047}};
  for (auto [id, key] : glyphs) static_cast<CVyxSysButton*>(GetDlgItem(id))->SetThemeKey(key);
  BindNumberEdit(this, kPosternTransparency, kPosternTransparencySpin, 0, 100, 0);
  auto* slider = static_cast<QSlider*>(GetDlgItem(kPosternTransparencySlider));
  auto* edit = static_cast<CVyxEdit*>(GetDlgItem(kPosternTransparency));
  slider->setRange(0, 100);
  // The edit leads and the slider follows. The slider's signals are blocked meanwhile, or its
  // valueChanged would write back into the edit and replace the text being typed.
  connect(edit, &QLineEdit::textChanged, this, [this, slider, edit] {
    const QSignalBlocker block(slider);
    slider->setValue(edit->GetInt());
    if (!filling_) Compose();
  });
  // No Compose is needed here: the new number changes the edit's text, and the handler above then
  // mixes the pictures again.
  connect(slider, &QSlider::valueChanged, edit, [edit](int value) { edit->SetInt(value); });
  // Interpolation 1 selects nearest neighbour and any other value bilinear; StoreSettings writes
  // back 1 or 2.
  Check(database_->Interpolation() == 1 ? kPosternNearest : kPosternBilinear, 1);
  static_cast<CVyxEdit*>(GetDlgItem(kPosternSerial))->SetInt(database_->SerialNumber());
  FillTree();
  auto* tree = static_cast<QTreeWidget*>(GetDlgItem(kPosternTree));
  // Same as the Test button; on a source or category row RunSelected stores the settings and runs
  // nothing.
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { RunSelected(false); });
  // Comes before the first preview, because the checker pattern is drawn from these two colour
  // wells.
  ShowPatternColors(static_cast<CVyxColor*>(GetDlgItem(kPosternChecker0)),
                    static_cast<CVyxColor*>(GetDlgItem(kPosternChecker1)));
  // An alpha plane that is 255 throughout counts as none, so the switch can only be used when the
  // target has some transparency.
  GetDlgItem(kPosternEditableAlpha)->setEnabled(!FullyOpaque(*target_));
  if (FullyOpaque(*target_)) {
    // The first preview shows the unfiltered target: copied directly when opaque, otherwise
    // blended over the checker so that its transparent parts can be seen.
    preview_.Copy(target_);
  } else if (preview_.Create(target_->GetWidth(), target_->GetHeight())) {
    FillPreviewChecker(&preview_, static_cast<CVyxColor*>(GetDlgItem(kPosternChecker0)),
                       static_cast<CVyxColor*>(GetDlgItem(kPosternChecker1)));
    BlendPictureOver(&preview_, target_);
  }
  static_cast<CVyxPicture*>(GetDlgItem(kPosternPreview))->SetPictureFitted(&preview_);
  // With all three channels on and transparency at 0, Compose takes the filtered copy as it is.
  for (int id : {kPosternRed, kPosternGreen, kPosternBlue}) Check(id, 1);
  // The service's result is read as the address of three bytes, blue first, and turned into a
  // value with red lowest: bytes 0, 128, 255 become 0x0080FF. A null result gives black.
  const auto hostColor = [this](uint32_t service) {
    const auto* bgr = reinterpret_cast<const uint8_t*>(call_->services(service, 0));
    return bgr != nullptr ? static_cast<ColorRef>(bgr[2] | bgr[1] << 8 | bgr[0] << 16) : ColorRef{0};
  };
  static_cast<CVyxColor*>(GetDlgItem(kPosternForeground))->SetColor(hostColor(kServiceForeColor));
  static_cast<CVyxColor*>(GetDlgItem(kPosternBackground))->SetColor(hostColor(kServiceBackColor));
  auto* logo = static_cast<CPicturePreview*>(GetDlgItem(kPosternLogo));
  DrawLogo(&logo_, logo->size() - QSize(4, 4));
  // The control keeps a pointer and no copy, so the picture is a member that lasts as long as the
  // window.
  logo->picture = &logo_;
  applyMode_ = tested_ = false;
  filling_ = false;
}

// Builds three levels: source, category, filter. Filter rows hold raw addresses of entries that
// the database owns; they are valid only until the database is cleared or rescanned, after which
// this must run again.
void CPosternDlg::FillTree() {
  auto* tree = static_cast<QTreeWidget*>(GetDlgItem(kPosternTree));
  tree->clear();
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  for (const auto& source : database_->Sources()) {
    auto* sourceItem = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(source->name)));
    sourceItem->setData(0, Qt::UserRole, kGroupItem);
    for (const auto& category : source->categories) {
      auto* categoryItem = new QTreeWidgetItem(sourceItem, QStringList(QString::fromStdString(category->name)));
      categoryItem->setData(0, Qt::UserRole, kGroupItem);
      for (const auto& entry : category->entries) {
        auto* item = new QTreeWidgetItem(categoryItem, QStringList(QString::fromStdString(entry->name)));
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(entry.get())));
      }
    }
  }
  tree->expandAll();
}

// Gives null with *filterItem false both when no row is current and when the current row is a
// source or category.
const PlugInEntry* CPosternDlg::SelectedEntry(bool* filterItem) const {
  *filterItem = false;
  const QTreeWidgetItem* item = static_cast<QTreeWidget*>(GetDlgItem(kPosternTree))->currentItem();
  if (item == nullptr) return nullptr;
  const qulonglong value = item->data(0, Qt::UserRole).toULongLong();
  *filterItem = value != kGroupItem;
  return *filterItem ? reinterpret_cast<const PlugInEntry*>(value) : nullptr;
}

// Runs before each filter or About box, and also on Apply, Cancel and close, so the serial number
// and interpolation are kept even when the picture is not changed.
void CPosternDlg::StoreSettings() {
  bool ok = false;
  const int serial = static_cast<CVyxEdit*>(GetDlgItem(kPosternSerial))->text().toInt(&ok);
  // Text that is empty, not a number or too large for an int stores 0, for example "12a".
  database_->SetSerialNumber(ok ? serial : 0);
  database_->SetInterpolation(Checked(kPosternNearest) ? 1 : 2);
}

// Turns the percentage into a weight of the target from 0 to 255, rounded down: 50 gives 127. At 0
// only the filtered copy counts, at 255 only the target.
int CPosternDlg::Transparency() const {
  return std::clamp(static_cast<CVyxEdit*>(GetDlgItem(kPosternTransparency))->GetInt(), 0, 100) * 255 / 100;
}

void CPosternDlg::RunSelected(bool about) {
  const platform::WaitCursorScope wait;
  bool filterItem = false;
  const PlugInEntry* entry = SelectedEntry(&filterItem);
  // Without a current row nothing happens, not even the storing of settings; a source or category
  // row gets as far as StoreSettings.
  if (static_cast<QTreeWidget*>(GetDlgItem(kPosternTree))->currentItem() == nullptr) return;
  StoreSettings();
  if (!filterItem) return;
  if (about) {
    ShowPlugInAbout(*entry);
    return;
  }
  // Set for the length of this run and set back to null below, so that no later run uses a window
  // that may be gone.
  RunContext().parent = this;
  RunContext().pickColor = PosternPickColor;
  uint8_t foreground[3], background[3];
  static_cast<CVyxColor*>(GetDlgItem(kPosternForeground))->GetColorBytes(foreground);
  static_cast<CVyxColor*>(GetDlgItem(kPosternBackground))->GetColorBytes(background);
  // Declared outside the branch because selection may point to it until the run has ended.
  CSelection alphaSelection;
  const CSelection* selection = nullptr;
  // If no selection can be made from the alpha channel, the pointer stays null and the run gets no
  // selection; the host's active selection is not used in its place.
  if (Checked(kPosternAlphaSelection)) {
    if (SelectionFromAlpha(&alphaSelection, &work_, 0)) selection = &alphaSelection;
  } else {
    selection = reinterpret_cast<const CSelection*>(call_->services(kServiceActiveSelection, 0));
  }
  // The progress callbacks are plain functions without a window argument, so they find the gauge
  // through this global; once it is null again they do nothing.
  gGauge = static_cast<CVyxProgress*>(GetDlgItem(kPosternGauge));
  // Each run starts from the unfiltered target, so pressing Test twice does not apply the filter
  // twice.
  work_.Copy(target_);
  RunPlugInFilter(*database_, entry, &work_, &kGaugeProgress, foreground, background, true, true, true,
                  Checked(kPosternEditableAlpha) != 0, selection);
  gGauge = nullptr;
  RunContext().parent = nullptr;
  // Shows the mix, or writes it to the host when OnOk has set applyMode_ beforehand.
  Compose();
}

void CPosternDlg::Compose() {
  // composing_ turns away a call that arrives while a mix is still going on, since both would work
  // on preview_ or the target.
  if (composing_ || target_ == nullptr) return;
  composing_ = true;
  const int t = Transparency();
  // Ordered blue, green, red like the bytes of a pixel, so that c indexes both the switch and the
  // byte.
  const bool channels[3] = {Checked(kPosternBlue) != 0, Checked(kPosternGreen) != 0, Checked(kPosternRed) != 0};
  const bool gray = Checked(kPosternGray) != 0;
  // Both pictures need an alpha plane, because the loop below reads a row from each.
  const bool alpha = Checked(kPosternEditableAlpha) != 0 && work_.HasAlpha() && target_->HasAlpha();
  CPicture result;
  // Nothing to mix, so the filtered copy is taken whole, even if its size differs from the
  // target's. Gray cannot be lost here, since OnCommand keeps it and the colour switches from
  // being ticked together.
  if (t == 0 && channels[0] && channels[1] && channels[2]) {
    result.Copy(&work_);
  } else {
    result.Copy(target_);
    // At 255 the copy of the target is already the result. With different sizes the target is also
    // kept, as the loops would run past the smaller picture's rows.
    if (t != 255 && result.GetWidth() == work_.GetWidth() && result.GetHeight() == work_.GetHeight()) {
      for (int y = 0; y < result.GetHeight(); ++y) {
        uint8_t* o = result.GetRow(y);
        const uint8_t* f = work_.GetRow(y);
        for (int x = 0; x < result.GetWidth(); ++x, o += 3, f += 3) {
          // Gray replaces all three channels by a mix of both pixels' means: filtered 100, target
          // 200 and t 127 give 100 + 100 * 127 / 255 = 149.
          if (gray) {
            const int gf = Grey(f), go = Grey(o);
            const int value = t == 0 ? gf : gf + (go - gf) * t / 255;
            o[0] = o[1] = o[2] = static_cast<uint8_t>(value);
          } else {
            // A channel that is off keeps the target's byte. For filtered 100, target 200 and t
            // 127 the mix is (12700 + 25600) >> 8 = 149; the f * 256 term keeps the sum from going
            // below zero.
            for (int c = 0; c < 3; ++c)
              if (channels[c]) o[c] = t == 0 ? f[c] : static_cast<uint8_t>(std::min(255, ((o[c] - f[c]) * t + f[c] * 256) >> 8));
          }
        }
        // Mixed with the same weight as the colours: filtered 0, target 255 and t 127 give 127.
        // When this is off, the result keeps the target's alpha.
        if (alpha) {
          uint8_t* ao = result.GetAlphaRow(y);
          const uint8_t* af = work_.GetAlphaRow(y);
          for (int x = 0; x < result.GetWidth(); ++x) ao[x] = static_cast<uint8_t>(t == 0 ? af[x] : af[x] + (ao[x] - af[x]) * t / 255);
        }
      }
    }
  }
  if (applyMode_) {
    const int written = isSprite_ ? WriteResultToSprite(static_cast<CSprite*>(target_), &result, call_)
                                  : WriteResultToPicture(target_, &result, call_);
    // Only a return of 1 counts as written; the module reports the call as cancelled when
    // Applied() is false.
    applied_ = written == 1;
  } else {
    // If the checker picture cannot be created, the plain copy below is shown instead.
    if (Checked(kPosternEditableAlpha) && result.HasAlpha() && preview_.Create(result.GetWidth(), result.GetHeight())) {
      FillPreviewChecker(&preview_, static_cast<CVyxColor*>(GetDlgItem(kPosternChecker0)),
                         static_cast<CVyxColor*>(GetDlgItem(kPosternChecker1)));
      BlendPictureOver(&preview_, &result);
    } else {
      preview_.Copy(&result);
    }
    static_cast<CVyxPicture*>(GetDlgItem(kPosternPreview))->SetPictureFitted(&preview_);
  }
  tested_ = true;
  composing_ = false;
}

// applyMode_ has to be set first, since Compose reads it, also when called at the end of
// RunSelected. After a test work_ is mixed as it stands and the plug-in does not run again;
// otherwise the selected filter runs now. With no filter selected nothing is written and applied_
// stays false.
void CPosternDlg::OnOk() {
  applyMode_ = true;
  if (tested_)
    Compose();
  else
    RunSelected(false);
  StoreSettings();
}

void CPosternDlg::OnCommand(int id) {
  switch (id) {
    case kPosternTest: RunSelected(false); return;
    case kPosternAbout: RunSelected(true); return;
    case kPosternRed:
    case kPosternGreen:
    case kPosternBlue:
      // Gray and the colour channels exclude each other; ticking one side clears the other.
      // Unticking Gray leaves no channel on, so the preview then shows the target.
      if (Checked(id)) Check(kPosternGray, 0);
      Compose();
      return;
    case kPosternGray:
      if (Checked(kPosternGray))
        for (int colour : {kPosternRed, kPosternGreen, kPosternBlue}) Check(colour, 0);
      Compose();
      return;
    case kPosternEditableAlpha: Compose(); return;
    // This switch changes what the filter is given, not how the result is mixed, so a new run is
    // needed; Apply will run the filter instead of using the earlier copy.
    case kPosternAlphaSelection: tested_ = false; return;
    case kPosternOptions:
      // A result of 1 means the database was rebuilt and the addresses in the tree rows are out of
      // date.
      if (CPosternDirectoriesDlg(database_).DoModal() == 1) FillTree();
      return;
    case kPosternPreviewSave: RunPreviewButton(PreviewButton::kSave, &preview_); return;
    case kPosternPreviewCopy: RunPreviewButton(PreviewButton::kCopy, &preview_); return;
    case kPosternPreviewExport: RunPreviewButton(PreviewButton::kExport, &preview_); return;
    case kPosternPreviewView: RunPreviewButton(PreviewButton::kView, &preview_); return;
    // Passed on under the caption button's id, which is the help id given to the base class in the
    // constructor.
    case kPosternHelpButton: CModuleDialog::OnCommand(kPosternHelp); return;
    case kPosternCancel:
    // Leaves the switch rather than the method, so the base class still gets the id and can close
    // the window.
    case kPosternClose: StoreSettings(); break;
    default: break;
  }
  CModuleDialog::OnCommand(id);
}
