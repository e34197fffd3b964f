/*
 * Shows a picture beside its web export preview and lets the user edit the export options. The
 * options fill the controls at the start; a preview or OK reads them back into the caller's
 * struct. Preview copies the source to work_, lets the worker export that copy, and gets progress
 * and result back as queued calls on the dialog's thread. The count updating_ is above zero while
 * code fills controls, so that their change handlers start no previews. The count generation_
 * tells the current preview's result from that of a replaced one.
 */
#include "modules/lanyard/web_saver_dlg.h"

#include <QIntValidator>
#include <QPointer>
#include <QTimerEvent>
#include <cstdio>
#include <string>

#include "modframe/module_frame.h"
#include "modframe/module_help.h"
#include "modframe/module_settings.h"
#include "modules/lanyard/dialog_item.h"
#include "modules/lanyard/download_speed.h"
#include "modules/lanyard/download_speed_dlg.h"
#include "modules/lanyard/pane_buttons.h"
#include "modules/lanyard/web_preview.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/picture_view.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/scroll_bar.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kHelpGlyph = 1027;
constexpr int kOptionsGlyph = 1047;
constexpr int kLargestSize = 32000;

// Some controls share a place and are shown in turn: the gauge lies over the preview's size text,
// and the hidden level list over the quality label and edit. Labels written as an id less 100
// belong to the control with that id.
const DialogControl kSaverControls[] = {
    {kSaverOriginalPane, ControlKind::kPictureView, "Original", 26, 6, 180, 130, 0, FrameKind::kSunken},
    {kSaverPreviewPane, ControlKind::kPictureView, "Preview", 212, 6, 180, 130, 0, FrameKind::kSunken},
    {kSaverOriginalLabel, ControlKind::kText, "", 26, 140, 114, 9, kStyleLeft},
    {kSaverPreviewLabel, ControlKind::kText, "", 212, 140, 114, 9, kStyleLeft},
    {kSaverOriginalSave, ControlKind::kSysButton, "Save to disk", 142, 139, 16, 11},
    {kSaverOriginalCopy, ControlKind::kSysButton, "Copy to clipboard", 158, 139, 16, 11},
    {kSaverOriginalExport, ControlKind::kSysButton, "Export to Orvex Ky", 174, 139, 16, 11},
    {kSaverOriginalView, ControlKind::kSysButton, "View", 190, 139, 16, 11},
    {kSaverPreviewSave, ControlKind::kSysButton, "Save to disk", 328, 139, 16, 11},
    {kSaverPreviewCopy, ControlKind::kSysButton, "Copy to clipboard", 344, 139, 16, 11},
    {kSaverPreviewExport, ControlKind::kSysButton, "Export to Orvex Ky", 360, 139, 16, 11},
    {kSaverPreviewView, ControlKind::kSysButton, "View", 376, 139, 16, 11},
    {kSaverOriginalSize, ControlKind::kText, "", 26, 150, 180, 9, kStyleLeft},
    {kSaverPreviewSize, ControlKind::kText, "", 212, 150, 180, 9, kStyleLeft},
    {kSaverGauge, ControlKind::kProgress, "", 212, 150, 180, 9, kStyleHidden},
    // The format list is wider than the edits below it, so that its longest text shows whole; the
    // labels of the right column stand a little further right to make room for it.
    {kSaverFormat - 100, ControlKind::kText, "Output Format :", 26, 166, 54, 9, kStyleLeft},
    {kSaverFormat, ControlKind::kCombo, "", 82, 164, 130, 60},
    {kSaverWidth - 100, ControlKind::kText, "New Width :", 26, 182, 60, 9, kStyleLeft},
    {kSaverWidth, ControlKind::kEdit, "", 88, 180, 40, 12},
    {kSaverWidthSpin, ControlKind::kSpin, "", 128, 180, 10, 12},
    {kSaverHeight - 100, ControlKind::kText, "New Height :", 26, 196, 60, 9, kStyleLeft},
    {kSaverHeight, ControlKind::kEdit, "", 88, 194, 40, 12},
    {kSaverHeightSpin, ControlKind::kSpin, "", 128, 194, 10, 12},
    {kSaverPercent, ControlKind::kCheckBox, "Percent", 144, 182, 64, 10},
    {kSaverKeepProportions, ControlKind::kCheckBox, "Keep Proportions", 144, 196, 64, 10},
    {kSaverInterlaced, ControlKind::kCheckBox, "Interlaced", 26, 212, 80, 10},
    {kSaverGrayScale, ControlKind::kCheckBox, "Gray Scale", 144, 212, 64, 10},
    {kSaverTransparencyLabel, ControlKind::kText, "Transparency :", 215, 166, 57, 9, kStyleLeft},
    {kSaverTransparency, ControlKind::kCombo, "", 274, 164, 90, 60},
    {kSaverColorButton, ControlKind::kColorWell, "", 368, 164, 24, 12},
    {kSaverDepthLabel, ControlKind::kText, "Color Depth :", 215, 182, 57, 9, kStyleLeft},
    {kSaverDepth, ControlKind::kCombo, "", 274, 180, 118, 80},
    {kSaverColors - 100, ControlKind::kText, "# Colors :", 215, 198, 57, 9, kStyleLeft},
    {kSaverColors, ControlKind::kEdit, "", 274, 196, 40, 12},
    {kSaverColorsSpin, ControlKind::kSpin, "", 314, 196, 10, 12},
    {kSaverDither, ControlKind::kRadio, "Error dithering", 212, 212, 80, 10, kStyleGroup},
    {kSaverNoDither, ControlKind::kRadio, "No dithering", 296, 212, 80, 10},
    {kSaverSliderLeft1, ControlKind::kText, "", 26, 230, 43, 9, kStyleLeft | kStyleGroup},
    {kSaverSliderLeft2, ControlKind::kText, "", 26, 239, 43, 9, kStyleLeft},
    {kSaverSlider, ControlKind::kSlider, "", 70, 230, 178, 16},
    {kSaverSliderRight1, ControlKind::kText, "", 252, 230, 40, 9, kStyleLeft},
    {kSaverSliderRight2, ControlKind::kText, "", 252, 239, 40, 9, kStyleLeft},
    {kSaverQualityLabel, ControlKind::kText, "Quality", 296, 232, 30, 9, kStyleLeft},
    {kSaverQuality, ControlKind::kEdit, "", 328, 230, 30, 12},
    {kSaverQualitySpin, ControlKind::kSpin, "", 358, 230, 10, 12},
    {kSaverLevel, ControlKind::kCombo, "", 296, 230, 72, 60, kStyleHidden},
    {kSaverRealTime, ControlKind::kCheckBox, "Real-time preview", 26, 256, 90, 10, kStyleGroup},
    {kSaverPreviewButton, ControlKind::kButton, "&Preview", 120, 254, 50, 14},
    {kSaverOptions, ControlKind::kSysButton, "Options", 174, 254, 16, 14},
    {kSaverHelpButton, ControlKind::kButton, "&Help...", 228, 254, 50, 14},
    {kSaverOk, ControlKind::kButton, "&OK", 286, 254, 50, 14},
    {kSaverCancel, ControlKind::kButton, "&Cancel", 342, 254, 50, 14},
    {kSaverHelp, ControlKind::kSysButton, "Help", 194, 254, 16, 14},
    {kSaverClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kSaverTemplate{"Brelix Lanyard - Saver", 398, 274, 0, "MS Sans Serif", 8, kSaverControls};

// The dialog the worker's progress goes to; progress tables carry no user value.
QPointer<CWebSaverDlg> progressTarget;

// Takes three numbers whatever the format uses; printf ignores surplus arguments, so callers with
// one number pass zeros. Text beyond 127 characters is cut off.
std::string Printf(const char* format, int a, int b, int c) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

CWebSaverDlg::CWebSaverDlg() : CVyxWindow(&kSaverTemplate, nullptr) {}

CWebSaverDlg::~CWebSaverDlg() {
  // The worker exports into work_, a member of this dialog, so its thread must have ended before
  // the members are destroyed.
  StopWebPreview();
  if (progressTarget == this) progressTarget = nullptr;
}

// Keeps both pointers for the time of the modal loop, so picture and options must outlive the
// call. Any ending other than OK comes back as 2.
int CWebSaverDlg::Run(CPicture* picture, WebExportOptions* options) {
  source_ = picture;
  options_ = options;
  return DoModal() == 1 ? 1 : 2;
}

// Fills the controls before it connects their signals, so that the setup itself runs no handlers
// through those connections. The first preview, if wanted, starts at the very end.
void CWebSaverDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  SetTitle("Brelix Lanyard - Saver");
  work_.Copy(source_);
  ControlOf<CVyxPicture>(this, kSaverOriginalPane)->ShowPicture(source_, 1);
  ControlOf<CVyxPicture>(this, kSaverPreviewPane)->ShowPicture(&work_, 1);
  ControlOf<CVyxSysButton>(this, kSaverHelp)->SetThemeKey(kHelpGlyph);
  ControlOf<CVyxSysButton>(this, kSaverOptions)->SetThemeKey(kOptionsGlyph);
  for (int i = 0; i < 4; ++i) {
    ControlOf<CVyxSysButton>(this, kSaverOriginalSave + i)->SetThemeKey(kPaneGlyphs[i]);
    ControlOf<CVyxSysButton>(this, kSaverPreviewSave + i)->SetThemeKey(kPaneGlyphs[i]);
  }

  auto* format = ControlOf<CVyxComboBox>(this, kSaverFormat);
  format->AddString("PNG : Portable Network Graphics", kWebFormatPng);
  format->AddString("JPG : Join Photographic Expert Group", kWebFormatJpeg);
  auto* level = ControlOf<CVyxComboBox>(this, kSaverLevel);
  level->AddString("Fastest", 0);
  level->AddString("Fast", 1);
  level->AddString("Default", 2);
  level->AddString("Maximum", 3);
  auto* transparency = ControlOf<CVyxComboBox>(this, kSaverTransparency);
  transparency->AddString("None", 0);
  transparency->AddString("Specific Color", 1);
  transparency->AddString("Use Alpha Layer", 2);
  timer_ = startTimer(100);

  // Depths from 1 to 23 bits count as they are, while an unknown depth and 32 bits count as 24. A
  // 640 x 480 picture of 32 bits thus gives 640 * 480 * 24 / 8 = 921600 bytes. The cast comes
  // first so that the product is formed in double and can't overflow an int.
  const int bits = source_->GetBitCount() > 0 && source_->GetBitCount() < 24 ? source_->GetBitCount() : 24;
  uncompressed_ = static_cast<double>(source_->GetWidth()) * source_->GetHeight() * bits / 8;
  const QString estimate = QString::fromStdString(DownloadEstimateText(uncompressed_));
  ControlOf<CVyxText>(this, kSaverOriginalSize)->setText(estimate);
  ControlOf<CVyxText>(this, kSaverPreviewSize)->setText(estimate);
  progressTarget = this;
  const QString dims = QString::fromStdString(
      Printf("Width: %d, Height: %d, BPP: %d", source_->GetWidth(), source_->GetHeight(), bits));
  ControlOf<CVyxText>(this, kSaverOriginalLabel)->setText(dims);
  ControlOf<CVyxText>(this, kSaverPreviewLabel)->setText(dims);

  for (int id : {kSaverWidth, kSaverHeight, kSaverColors, kSaverQuality}) {
    auto* edit = ControlOf<CVyxEdit>(this, id);
    // The lower limit is -1 because the colors edit shows -1 for 24 bits. The validator is a child
    // of its edit and is deleted with it.
    edit->setValidator(new QIntValidator(-1, 99999, edit));
  }
  const std::pair<int, int> spins[] = {
      {kSaverWidthSpin, kSaverWidth}, {kSaverHeightSpin, kSaverHeight}, {kSaverColorsSpin, kSaverColors},
      {kSaverQualitySpin, kSaverQuality}};
  for (auto [spin, edit] : spins) ControlOf<CVyxSpinButton>(this, spin)->SetBuddy(ControlOf<CVyxEdit>(this, edit));
  ControlOf<CVyxSpinButton>(this, kSaverWidthSpin)->SetRange(0, kLargestSize);
  ControlOf<CVyxSpinButton>(this, kSaverHeightSpin)->SetRange(0, kLargestSize);
  ControlOf<CVyxSpinButton>(this, kSaverQualitySpin)->SetRange(1, 100);

  ++updating_;
  // Two passes are needed. This one selects the stored format, from which OnFormatChange builds
  // the depth list and the slider range, putting in default values as it goes. The second pass
  // then puts the stored depth, colors and compression over those defaults.
  ShowOptions();
  --updating_;
  OnFormatChange();
  ++updating_;
  ShowOptions();
  --updating_;

  connect(format, &QComboBox::currentIndexChanged, this, [this] { OnFormatChange(); });
  connect(ControlOf<CVyxComboBox>(this, kSaverDepth), &QComboBox::currentIndexChanged, this, [this] {
    if (updating_ == 0) OnDepthChange();
  });
  connect(level, &QComboBox::currentIndexChanged, this, [this] {
    if (updating_ > 0) return;
    // Moves the slider along at once, since ReadControls takes the compression from there. The
    // next timer tick then finds slider and list equal and starts no second preview.
    ControlOf<CVyxSliderCtrl>(this, kSaverSlider)->setValue(ControlOf<CVyxComboBox>(this, kSaverLevel)->GetCurValue());
    AutoPreview();
  });
  connect(transparency, &QComboBox::currentIndexChanged, this, [this] {
    // The color button is of use only with a specific color, value 1. No check of updating_ is
    // needed here, as AutoPreview makes it.
    ShowControl(GetDlgItem(kSaverColorButton), ControlOf<CVyxComboBox>(this, kSaverTransparency)->GetCurValue() == 1);
    AutoPreview();
  });
  connect(ControlOf<CVyxEdit>(this, kSaverQuality), &QLineEdit::textChanged, this, [this] {
    if (updating_ > 0) return;
    ControlOf<CVyxSliderCtrl>(this, kSaverSlider)->setValue(ControlOf<CVyxEdit>(this, kSaverQuality)->GetInt());
    AutoPreview();
  });
  connect(ControlOf<CVyxEdit>(this, kSaverColors), &QLineEdit::textChanged, this, [this] { AutoPreview(); });
  // textEdited reports typing but not text set by code, unlike textChanged. Writing the other
  // side's size therefore doesn't come back through this signal.
  connect(ControlOf<CVyxEdit>(this, kSaverWidth), &QLineEdit::textEdited, this, [this] { OnSizeEdited(true); });
  connect(ControlOf<CVyxEdit>(this, kSaverHeight), &QLineEdit::textEdited, this, [this] { OnSizeEdited(false); });

  // The box must be set after the options are shown. Were it checked earlier, the OnFormatChange
  // above would end in a preview, and ReadControls would write the format's default values over
  // the stored ones.
  ControlOf<CVyxCheckBox>(this, kSaverRealTime)->SetCheck(ReadModuleSettingInt("Options", "RealTimePreview", 0) != 0);
  AutoPreview();
}

// Writes the options into the controls. Both callers hold updating_ above zero around it,
// otherwise the changes made here could start previews from half-filled controls.
void CWebSaverDlg::ShowOptions() {
  ValidateWebExportOptions(options_);
  ControlOf<CVyxEdit>(this, kSaverWidth)->SetInt(options_->resizeWidth);
  ControlOf<CVyxEdit>(this, kSaverHeight)->SetInt(options_->resizeHeight);
  // The stored sizes are in pixels, because ReadControls converts percentages before it stores
  // them, so the percent box has to start off.
  ControlOf<CVyxCheckBox>(this, kSaverPercent)->SetCheck(0);
  ControlOf<CVyxComboBox>(this, kSaverFormat)->SelectValue(options_->format);
  ControlOf<CVyxCheckBox>(this, kSaverInterlaced)->SetCheck(options_->interlaced != 0);
  // Folds two flags into one list value: 0 for none, 1 for a specific color, 2 for the alpha
  // layer. ReadControls splits it again, and useAlpha counts only when transparent is set.
  const int mode = !options_->transparent ? 0 : options_->useAlpha ? 2 : 1;
  ControlOf<CVyxComboBox>(this, kSaverTransparency)->SelectValue(mode);
  ShowControl(GetDlgItem(kSaverColorButton), mode == 1);
  // The 24-bit entry of the list has the value -1, so a stored 24 is translated; a stored -1 finds
  // the same entry unchanged.
  ControlOf<CVyxComboBox>(this, kSaverDepth)->SelectValue(options_->colorDepth == 24 ? -1 : options_->colorDepth);
  // The count edit holds the stored count to the range of the depth shown.
  FitColorsSpin();
  ControlOf<CVyxEdit>(this, kSaverColors)->SetInt(options_->colors);
  ControlOf<CVyxCheckBox>(this, kSaverGrayScale)->SetCheck(options_->grayScale != 0);
  ControlOf<CVyxCheckBox>(this, kSaverDither)->SetCheck(options_->dithering == 1);
  ControlOf<CVyxCheckBox>(this, kSaverNoDither)->SetCheck(options_->dithering != 1);
  // One stored number goes to all three controls, the slider, the quality edit and the level list,
  // though the format shows only one of the latter two.
  ControlOf<CVyxSliderCtrl>(this, kSaverSlider)->setValue(options_->compression);
  ControlOf<CVyxEdit>(this, kSaverQuality)->SetInt(options_->compression);
  ControlOf<CVyxComboBox>(this, kSaverLevel)->SelectValue(options_->compression);
}

// Reads the whole dialog into the caller's options. Preview calls this as well as OK, so the
// caller's struct can change even if the dialog is cancelled later.
void CWebSaverDlg::ReadControls() {
  int width = ControlOf<CVyxEdit>(this, kSaverWidth)->GetInt();
  int height = ControlOf<CVyxEdit>(this, kSaverHeight)->GetInt();
  if (ControlOf<CVyxCheckBox>(this, kSaverPercent)->GetCheck()) {
    // Percentages become pixels here: 50 with a source 800 wide gives 400. The 64-bit product is
    // needed because 99999, which the edit admits, times a width of 32000 is about 3.2 billion,
    // more than a 32-bit int holds.
    width = static_cast<int>(static_cast<int64_t>(width) * source_->GetWidth() / 100);
    height = static_cast<int>(static_cast<int64_t>(height) * source_->GetHeight() / 100);
  }
  // Sizes outside what a picture can have are never passed on.
  options_->resizeWidth = std::clamp(width, 1, kLargestSize);
  options_->resizeHeight = std::clamp(height, 1, kLargestSize);
  options_->format = ControlOf<CVyxComboBox>(this, kSaverFormat)->GetCurValue();
  options_->interlaced = ControlOf<CVyxCheckBox>(this, kSaverInterlaced)->GetCheck() != 0;
  const int mode = ControlOf<CVyxComboBox>(this, kSaverTransparency)->GetCurValue();
  options_->transparent = mode != 0;
  options_->useAlpha = mode == 2;
  options_->colorDepth = ControlOf<CVyxComboBox>(this, kSaverDepth)->GetCurValue();
  options_->colors = ControlOf<CVyxEdit>(this, kSaverColors)->GetInt();
  options_->grayScale = ControlOf<CVyxCheckBox>(this, kSaverGrayScale)->GetCheck() != 0;
  options_->dithering = ControlOf<CVyxCheckBox>(this, kSaverDither)->GetCheck() ? 1 : 0;
  // The slider counts, not the edit or the list: those two move it at once when changed, while
  // they follow a dragged slider only at the next timer tick. The range is 1 to 99 for JPEG and 0
  // to 3 for PNG.
  options_->compression = ControlOf<CVyxSliderCtrl>(this, kSaverSlider)->value();
  WriteWebExportOptions(options_);
}

// Rebuilds what depends on the format and sets its defaults: 24 bits, and a quality of 80 or level
// 2. The count stays up throughout, so the many changes lead to one AutoPreview at the end.
void CWebSaverDlg::OnFormatChange() {
  ++updating_;
  const bool jpeg = ControlOf<CVyxComboBox>(this, kSaverFormat)->GetCurValue() == kWebFormatJpeg;
  auto* depth = ControlOf<CVyxComboBox>(this, kSaverDepth);
  // Clearing and refilling changes the current index, which fires the list's signal; its handler
  // returns because updating_ is above zero.
  depth->clear();
  if (!jpeg) {
    depth->AddString("2 Colors (1 bit)", 1);
    depth->AddString("8 Colors (2 bits)", 2);
    depth->AddString("16 Colors (4 bits)", 4);
    depth->AddString("256 Colors (8 bits)", 8);
  }
  // The value -1 stands for 24 bits in this list, and FitColorsSpin tests for it. JPEG gets this
  // entry alone.
  depth->AddString("16M Colors (24 bits)", -1);
  depth->SelectValue(-1);
  GetDlgItem(kSaverDepthLabel)->setEnabled(!jpeg);
  depth->setEnabled(!jpeg);
  // Called directly, since the list's own signal is held back here. Its AutoPreview does nothing
  // either, as the count only drops from 2 to 1 inside it.
  OnDepthChange();
  for (int id : {kSaverTransparencyLabel, kSaverTransparency, kSaverColorButton}) GetDlgItem(id)->setEnabled(false);
  GetDlgItem(kSaverInterlaced)->setEnabled(jpeg);
  for (int id : {kSaverQualityLabel, kSaverQuality, kSaverQualitySpin}) ShowControl(GetDlgItem(id), jpeg);
  ShowControl(GetDlgItem(kSaverLevel), !jpeg);
  ControlOf<CVyxText>(this, kSaverSliderLeft1)->setText(jpeg ? "Best" : "Low");
  ControlOf<CVyxText>(this, kSaverSliderLeft2)->setText(jpeg ? "Compression" : "(Fast)");
  ControlOf<CVyxText>(this, kSaverSliderRight1)->setText(jpeg ? "Best" : "Maximum");
  ControlOf<CVyxText>(this, kSaverSliderRight2)->setText(jpeg ? "Quality" : "(slow)");
  auto* slider = ControlOf<CVyxSliderCtrl>(this, kSaverSlider);
  // The range has to come before the value, because a Qt slider holds its value to the range: 80
  // set while the range is still 0 to 3 would end as 3.
  slider->setRange(jpeg ? 1 : 0, jpeg ? 99 : 3);
  slider->setValue(jpeg ? 80 : 2);
  if (jpeg) ControlOf<CVyxEdit>(this, kSaverQuality)->SetInt(80);
  ControlOf<CVyxComboBox>(this, kSaverLevel)->SelectValue(2);
  --updating_;
  AutoPreview();
}

// Sets the spin's limits from the selected depth and returns the largest count: 8 bits give 2 to
// 256, 4 bits give 2 to 16. For 24 bits both limits are -1, so no other count can be picked with
// the spin.
int CWebSaverDlg::FitColorsSpin() {
  const int bits = ControlOf<CVyxComboBox>(this, kSaverDepth)->GetCurValue();
  const int count = bits == -1 ? -1 : 1 << bits;
  ControlOf<CVyxSpinButton>(this, kSaverColorsSpin)->SetRange(count < 0 ? count : 2, count);
  return count;
}

// A new depth starts with its full number of colors; choosing 4 bits puts 16 there. ShowOptions
// calls FitColorsSpin alone instead, because it has a stored count to show.
void CWebSaverDlg::OnDepthChange() {
  ++updating_;
  const int count = FitColorsSpin();
  ControlOf<CVyxSpinButton>(this, kSaverColorsSpin)->SetPos(count);
  --updating_;
  AutoPreview();
}

void CWebSaverDlg::OnResizeModeToggled() {
  ++updating_;
  const bool percent = ControlOf<CVyxCheckBox>(this, kSaverPercent)->GetCheck();
  // The typed sizes are dropped and both edits start again from the original size, as 100 percent
  // or as the source's pixels. No preview starts from here.
  ControlOf<CVyxEdit>(this, kSaverWidth)->SetInt(percent ? 100 : source_->GetWidth());
  ControlOf<CVyxEdit>(this, kSaverHeight)->SetInt(percent ? 100 : source_->GetHeight());
  --updating_;
}

void CWebSaverDlg::OnSizeEdited(bool width) {
  if (updating_ > 0) return;
  int value = ControlOf<CVyxEdit>(this, width ? kSaverWidth : kSaverHeight)->GetInt();
  // Corrects only the value used for the other side. The edit keeps what was typed, and
  // ReadControls raises it to at least 1.
  if (value < 0) value = 1;
  if (ControlOf<CVyxCheckBox>(this, kSaverKeepProportions)->GetCheck()) {
    // With percentages both sides simply get the same number; only pixel sizes need the source's
    // proportions.
    int other = value;
    if (!ControlOf<CVyxCheckBox>(this, kSaverPercent)->GetCheck()) {
      const double edited = width ? source_->GetWidth() : source_->GetHeight();
      const double opposite = width ? source_->GetHeight() : source_->GetWidth();
      // With a source of 800 x 600, a typed width of 400 gives 400 / 800 * 600 = 300. The division
      // has to be in double, since whole numbers would give 0, and the cast drops any fraction.
      other = static_cast<int>(value / edited * opposite);
    }
    ++updating_;
    ControlOf<CVyxEdit>(this, width ? kSaverHeight : kSaverWidth)->SetInt(other);
    --updating_;
  }
  AutoPreview();
}

void CWebSaverDlg::AutoPreview() {
  // Callers drop their own hold on updating_ before they call this. If an outer one remains, the
  // outermost caller starts the preview once it is done.
  if (updating_ > 0) return;
  if (ControlOf<CVyxCheckBox>(this, kSaverRealTime)->GetCheck()) Preview();
}

// Starts a fresh preview from the source, in a fixed order: the old worker must have ended before
// work_ is overwritten, and the controls must be read before the options are handed over.
void CWebSaverDlg::Preview() {
  StopWebPreview();
  work_.Copy(source_);
  ReadControls();
  // The pane shows the source meanwhile, because work_ belongs to the worker until its result
  // arrives.
  ControlOf<CVyxPicture>(this, kSaverPreviewPane)->ShowPicture(source_, 0);
  ControlOf<CVyxText>(this, kSaverPreviewLabel)->setText("Computing Preview...");
  // Static because the worker module keeps only the pointer, and its thread goes on using the
  // table after this method has returned.
  static const ProgressOps progress{PreviewRange, PreviewStep, PreviewText};
  // The new number travels through the worker as its user value. A result still queued from the
  // stopped worker carries the old number, and OnPreviewResult drops it.
  ++generation_;
  StartWebPreview(&work_, *options_, &progress, reinterpret_cast<void*>(static_cast<intptr_t>(generation_)),
                  PreviewFinished);
  // The gauge takes the place of the size text while the worker runs; OnPreviewResult swaps them
  // back.
  ControlOf<CVyxProgress>(this, kSaverGauge)->ShowWindow(true);
  GetDlgItem(kSaverPreviewSize)->hide();
}

// Worker thread: only hands the result to the dialog's thread.
void CWebSaverDlg::PreviewFinished(void* user, CPicture*, int result) {
  const int generation = static_cast<int>(reinterpret_cast<intptr_t>(user));
  QPointer<CWebSaverDlg> target = progressTarget;
  if (target)
    QMetaObject::invokeMethod(
        target, [target, generation, result] { if (target) target->OnPreviewResult(generation, result); },
        Qt::QueuedConnection);
}

void CWebSaverDlg::PreviewRange(int first, int last) {
  QPointer<CWebSaverDlg> target = progressTarget;
  if (target)
    QMetaObject::invokeMethod(
        target, [target, first, last] { if (target) ControlOf<CVyxProgress>(target, kSaverGauge)->SetRange(first, last); },
        Qt::QueuedConnection);
}

// Answers 1 in every case, as this callback never asks for a stop. That goes through the stop
// flag, which WebPreviewStep checks before it calls here.
int CWebSaverDlg::PreviewStep(int position) {
  QPointer<CWebSaverDlg> target = progressTarget;
  if (target)
    QMetaObject::invokeMethod(
        target, [target, position] { if (target) ControlOf<CVyxProgress>(target, kSaverGauge)->SetPos(position); },
        Qt::QueuedConnection);
  return 1;
}

void CWebSaverDlg::PreviewText(const char* text, const char*) {
  QPointer<CWebSaverDlg> target = progressTarget;
  // The text is copied before the call is queued, since the worker's buffer may be gone or changed
  // when the dialog's thread gets to it. Null becomes an empty text.
  const QString copy = QString::fromUtf8(text != nullptr ? text : "");
  if (target)
    QMetaObject::invokeMethod(
        target, [target, copy] { if (target) ControlOf<CVyxText>(target, kSaverPreviewLabel)->setText(copy); },
        Qt::QueuedConnection);
}

// Runs on the dialog's thread once the worker is done with work_. It also handles a preview
// stopped without a successor: its number is still current, and the result is -1.
void CWebSaverDlg::OnPreviewResult(int generation, int result) {
  if (generation != generation_) return;  // a stopped preview that a newer one replaced
  ++completed_;
  if (result > 0) ControlOf<CVyxPicture>(this, kSaverPreviewPane)->ShowPicture(&work_, 0);
  // Without a result the uncompressed size stands in, so the text falls back to the plain estimate
  // with a ratio of (1:1).
  const double encoded = result > 0 ? result : uncompressed_;
  const int whole = static_cast<int>(uncompressed_);
  const int bytes = static_cast<int>(encoded);
  const bool smaller = bytes < whole;
  // The ratio is in whole numbers, rounded down: 921600 bytes encoded to 46080 show as (1:20). The
  // lower bound of 1 keeps either divisor from being zero.
  const int n = smaller ? whole / std::max(bytes, 1) : bytes / std::max(whole, 1);
  const std::string ratio = smaller ? Printf(" (1:%d)", n, 0, 0) : Printf(" (%d:1)", n, 0, 0);
  ControlOf<CVyxText>(this, kSaverPreviewSize)->setText(QString::fromStdString(DownloadEstimateText(encoded) + ratio));
  ControlOf<CVyxProgress>(this, kSaverGauge)->ShowWindow(false);
  GetDlgItem(kSaverPreviewSize)->show();
  const int bits = work_.GetBitCount() > 0 ? work_.GetBitCount() : 24;
  ControlOf<CVyxText>(this, kSaverPreviewLabel)
      ->setText(QString::fromStdString(Printf("Dimensions: %d x %d x %d", work_.GetWidth(), work_.GetHeight(), bits) +
                                       (bits == 1 ? "Bit" : "Bits")));
}

// Polls the slider every 100 ms instead of handling each of its moves, so a quick drag starts at
// most one preview per tick.
void CWebSaverDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return CVyxWindow::timerEvent(event);
  const int position = ControlOf<CVyxSliderCtrl>(this, kSaverSlider)->value();
  if (position == lastSlider_) return;
  lastSlider_ = position;
  if (ControlOf<CVyxComboBox>(this, kSaverFormat)->GetCurValue() == kWebFormatJpeg) {
    // Equal values mean that the edit itself moved the slider, and its handler has already asked
    // for the preview.
    if (position == ControlOf<CVyxEdit>(this, kSaverQuality)->GetInt()) return;
    // Without the hold, writing the edit would run its own handler and start one preview there and
    // another below.
    ++updating_;
    ControlOf<CVyxEdit>(this, kSaverQuality)->SetInt(position);
    --updating_;
  } else {
    if (position == ControlOf<CVyxComboBox>(this, kSaverLevel)->GetCurValue()) return;
    ++updating_;
    ControlOf<CVyxComboBox>(this, kSaverLevel)->SelectValue(position);
    --updating_;
  }
  AutoPreview();
}

void CWebSaverDlg::Stop() { StopWebPreview(); }

// Ends the worker before the dialog closes; the 2 makes Run report a cancel.
void CWebSaverDlg::reject() {
  Stop();
  EndDialog(2);
}

void CWebSaverDlg::OnCommand(int id) {
  // Needs the eight pane button ids to be consecutive, the original's four before the preview's,
  // each in the order save, copy, export, view.
  if (id >= kSaverOriginalSave && id <= kSaverPreviewView) {
    // The preview pane's buttons act on what the pane shows: a running preview ends first, and its pane
    // then still shows the source.
    if (id >= kSaverPreviewSave) Stop();
    CPicture* shown = id >= kSaverPreviewSave ? ControlOf<CVyxPicture>(this, kSaverPreviewPane)->Picture() : source_;
    // The remainder gives the action for either pane: the preview's copy button is sixth in the
    // row, and 5 % 4 = 1, the same as the original's copy.
    RunPaneAction((id - kSaverOriginalSave) % 4, shown);
    return;
  }
  switch (id) {
    case kSaverOk:
      // May run before the worker has stopped, because the worker has its own copy of the options.
      ReadControls();
      WriteModuleSettingInt("Options", "RealTimePreview", ControlOf<CVyxCheckBox>(this, kSaverRealTime)->GetCheck());
      Stop();
      EndDialog(1);
      break;
    case kSaverCancel:
    case kSaverClose: reject(); break;
    case kSaverPreviewButton: Preview(); break;
    case kSaverPercent:
    case kSaverKeepProportions: OnResizeModeToggled(); break;
    case kSaverInterlaced:
    case kSaverGrayScale:
    case kSaverDither:
    case kSaverNoDither:
    // These boxes need no handling of their own, as ReadControls reads them for each preview.
    // Switching real-time preview on starts one at once; switching it off leaves a running one to
    // finish.
    case kSaverRealTime: AutoPreview(); break;
    case kSaverOptions: {
      CDownloadSpeedDlg speed;
      speed.DoModal();
      break;
    }
    case kSaverHelp:
    case kSaverHelpButton: ShowModuleHelp("lanyard.hlp", 1, "plug-ins/lanyard/saver.htm"); break;
    default: break;
  }
}
