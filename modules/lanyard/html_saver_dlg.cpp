/*
 * Lets the user cut a picture into a table of image cells, preview the HTML page and keep the
 * options. The caller's SplitPageOptions fill the controls in ShowOptions, and ReadControls
 * carries the controls back, validated and stored, for OK and for each preview. Lines and columns
 * and the block size are two views of one grid, so an edit to either recomputes both. Two flags
 * hold the handlers back while code fills the controls: initialised_ during start-up and busy_
 * afterwards. ComputePreview generates the page in a temporary folder and reports through static
 * functions that find the dialog in progressTarget.
 */
#include "modules/lanyard/html_saver_dlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QIntValidator>
#include <QPointer>
#include <QUrl>
#include <cstdio>

#include "include/ovx_dialogs.h"
#include "include/path_buffer.h"
#include "modframe/module_help.h"
#include "modframe/module_settings.h"
#include "modframe/size_time_texts.h"
#include "modules/lanyard/dialog_item.h"
#include "modules/lanyard/download_speed.h"
#include "modules/lanyard/download_speed_dlg.h"
#include "modules/lanyard/page_preview_pane.h"
#include "modules/lanyard/pane_buttons.h"
#include "modules/lanyard/split_grid.h"
#include "modules/lanyard/web_saver_dlg.h"
#include "modules/lanyard/webtools/html_element.h"
#include "picture/file_helpers.h"
#include "picture/number_texts.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/picture_view.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kHelpGlyph = 1027;
constexpr int kOptionsGlyph = 1047;
constexpr int kSelectGlyph = 1043;
// The upper limit of the spacing and border spins; the fields themselves accept typed values up to
// 99999.
constexpr int kLargestSpin = 32000;

// The result text and the status line share one place, with the gauge under the status line.
// ComputePreview shows either the result or the other two, so a change of position has to keep
// them together.
const DialogControl kHtmlControls[] = {
    {kHtmlOriginalPane, ControlKind::kPictureView, "Original", 26, 6, 150, 110, 0, FrameKind::kSunken},
    {kHtmlInfo, ControlKind::kText, "", 26, 120, 84, 9, kStyleLeft},
    {kHtmlSave, ControlKind::kSysButton, "Save to disk", 112, 119, 16, 11},
    {kHtmlCopy, ControlKind::kSysButton, "Copy to clipboard", 128, 119, 16, 11},
    {kHtmlExport, ControlKind::kSysButton, "Export to Orvex Ky", 144, 119, 16, 11},
    {kHtmlView, ControlKind::kSysButton, "View", 160, 119, 16, 11},
    {kHtmlBrowser, ControlKind::kCustom, "Preview", 182, 6, 248, 150, 0, FrameKind::kSunken},
    {1074, ControlKind::kGroupBox, "Ouput", 26, 134, 150, 44, kStyleGroup, FrameKind::kGroupTitle},
    {1060, ControlKind::kText, "Prefix :", 32, 148, 30, 9, kStyleLeft},
    {kHtmlPrefix, ControlKind::kEdit, "", 64, 146, 80, 12},
    {kHtmlPrefixSelect, ControlKind::kSysButton, "Select", 148, 146, 22, 12},
    {1061, ControlKind::kText, "Path :", 32, 162, 30, 9, kStyleLeft},
    {kHtmlPath, ControlKind::kEdit, "", 64, 160, 80, 12},
    {kHtmlPathSelect, ControlKind::kSysButton, "Select", 148, 160, 22, 12},
    {1075, ControlKind::kGroupBox, "Tab Settings", 26, 182, 150, 82, kStyleGroup, FrameKind::kGroupTitle},
    {1052, ControlKind::kText, "# of lines :", 32, 196, 56, 9, kStyleLeft},
    {kHtmlLines, ControlKind::kEdit, "", 90, 194, 36, 12},
    {kHtmlLinesSpin, ControlKind::kSpin, "", 126, 194, 10, 12},
    {1053, ControlKind::kText, "# of columns :", 32, 210, 56, 9, kStyleLeft},
    {kHtmlColumns, ControlKind::kEdit, "", 90, 208, 36, 12},
    {kHtmlColumnsSpin, ControlKind::kSpin, "", 126, 208, 10, 12},
    {1054, ControlKind::kText, "Block Width :", 32, 224, 56, 9, kStyleLeft},
    {kHtmlBlockWidth, ControlKind::kEdit, "", 90, 222, 36, 12},
    {kHtmlBlockWidthSpin, ControlKind::kSpin, "", 126, 222, 10, 12},
    {1069, ControlKind::kText, "pixels", 140, 224, 30, 9, kStyleLeft},
    {1055, ControlKind::kText, "Block Height :", 32, 238, 56, 9, kStyleLeft},
    {kHtmlBlockHeight, ControlKind::kEdit, "", 90, 236, 36, 12},
    {kHtmlBlockHeightSpin, ControlKind::kSpin, "", 126, 236, 10, 12},
    {1070, ControlKind::kText, "pixels", 140, 238, 30, 9, kStyleLeft},
    {kHtmlIntelliTab, ControlKind::kCheckBox, "Intelligent Table", 32, 251, 100, 10},
    // The format list takes the group's width, so that its longest text shows whole; its options below.
    {1073, ControlKind::kGroupBox, "Ouput Format", 26, 268, 150, 44, kStyleGroup, FrameKind::kGroupTitle},
    {kHtmlFormat, ControlKind::kCombo, "", 32, 280, 138, 60},
    {kHtmlImageOptions, ControlKind::kButton, "Options", 142, 294, 28, 14},
    {1078, ControlKind::kGroupBox, "HTML Options", 182, 160, 248, 104, kStyleGroup, FrameKind::kGroupTitle},
    {1059, ControlKind::kText, "Cell spacing :", 188, 174, 50, 9, kStyleLeft},
    {kHtmlSpacing, ControlKind::kEdit, "", 240, 172, 30, 12},
    {kHtmlSpacingSpin, ControlKind::kSpin, "", 270, 172, 10, 12},
    {1068, ControlKind::kText, "Borders :", 292, 174, 40, 9, kStyleLeft},
    {kHtmlBorder, ControlKind::kEdit, "", 334, 172, 30, 12},
    {kHtmlBorderSpin, ControlKind::kSpin, "", 364, 172, 10, 12},
    {kHtmlInsertHtml, ControlKind::kCheckBox, "Insert HTML code", 188, 190, 100, 10},
    {1063, ControlKind::kText, "Background :", 188, 206, 50, 9, kStyleLeft},
    {kHtmlBackground, ControlKind::kEdit, "", 240, 204, 160, 12},
    {kHtmlBackgroundSelect, ControlKind::kSysButton, "Select", 404, 204, 22, 12},
    {1072, ControlKind::kText, "Bg Color :", 188, 224, 40, 9, kStyleLeft},
    {kHtmlBgColor, ControlKind::kColorWell, "", 230, 222, 24, 12},
    {1076, ControlKind::kText, "Text :", 272, 224, 30, 9, kStyleLeft},
    {kHtmlTextColor, ControlKind::kColorWell, "", 304, 222, 24, 12},
    {1079, ControlKind::kText, "Link :", 188, 242, 40, 9, kStyleLeft},
    {kHtmlLinkColor, ControlKind::kColorWell, "", 230, 240, 24, 12},
    {1080, ControlKind::kText, "V. Link :", 272, 242, 30, 9, kStyleLeft},
    {kHtmlVLinkColor, ControlKind::kColorWell, "", 304, 240, 24, 12},
    {kHtmlComputePreview, ControlKind::kButton, "Compute Preview", 182, 270, 70, 14},
    {kHtmlBrowserButton, ControlKind::kButton, "Preview &in browser", 258, 270, 80, 14, kStyleDisabled},
    {kHtmlResult, ControlKind::kText, "", 182, 288, 248, 20, kStyleLeft},
    {kHtmlStatus, ControlKind::kText, "", 182, 288, 248, 9, kStyleLeft | kStyleHidden},
    {kHtmlGauge, ControlKind::kProgress, "", 182, 299, 248, 9, kStyleHidden},
    {1064, ControlKind::kLine, "", 26, 314, 404, 2},
    {kHtmlHelpButton, ControlKind::kButton, "&Help...", 268, 322, 50, 14},
    {kHtmlOk, ControlKind::kButton, "&OK", 324, 322, 50, 14},
    {kHtmlCancel, ControlKind::kButton, "&Cancel", 380, 322, 50, 14},
    {kHtmlHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kHtmlSpeedOptions, ControlKind::kSysButton, "Options", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kHtmlClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
const DialogTemplate kHtmlTemplate{"Brelix Lanyard - HTML Saver", 436, 348, 0, "MS Sans Serif", 8, kHtmlControls};

// The dialog the generator's progress goes to; progress tables carry no user value.
QPointer<CHtmlSaverDlg> progressTarget;

// Makes the control of the one kCustom entry, the page preview, and gives null for every other id.
QWidget* MakeHtmlControl(const DialogControl& control, QWidget* parent) {
  return control.id == kHtmlBrowser ? new CTextBrowserPane(parent) : nullptr;
}

ColorRef ColorOf(const CVyxWindow* dialog, int id) { return ControlOf<CColorWell>(dialog, id)->GetColor(); }

}  // namespace

// The X letters are replaced by random ones, so that two dialogs never share a folder. If the
// folder cannot be made, isValid is false, and both the blank page and the preview are left out.
CHtmlSaverDlg::CHtmlSaverDlg()
    : CVyxWindow(&kHtmlTemplate, nullptr, MakeHtmlControl),
      temporary_(QDir::tempPath() + "/Lanyard-XXXXXX") {}

// The pointer would empty itself only later, in the QObject destructor, when this class's part is
// already gone. The comparison leaves the pointer alone if another dialog has taken it over.
CHtmlSaverDlg::~CHtmlSaverDlg() {
  if (progressTarget == this) progressTarget = nullptr;
}

// Both pointers are kept, not owned. They must not be null and must stay valid until the dialog
// closes, because the handlers read and write through them. Every result other than 1 is reported
// as 2.
int CHtmlSaverDlg::Run(CPicture* picture, SplitPageOptions* options) {
  picture_ = picture;
  options_ = options;
  return DoModal() == 1 ? 1 : 2;
}

// Empty when the folder could not be made.
std::string CHtmlSaverDlg::TemporaryFolder() const {
  return temporary_.isValid() ? temporary_.path().toStdString() : std::string();
}

CPagePreviewPane* CHtmlSaverDlg::Pane() const { return ControlOf<CTextBrowserPane>(this, kHtmlBrowser); }

// The order matters: the controls get their contents first, then initialised_ lets the handlers
// work, and the signals are connected last, so that filling the fields does not count as a change
// by the user.
void CHtmlSaverDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  ControlOf<CVyxPicture>(this, kHtmlOriginalPane)->ShowPicture(picture_, 1);
  // A bit count that is not above 0 is shown as 24. A 640 by 480 picture then reads
  // "640x480x24Bits", and one with a single bit ends in "x1Bit".
  const int bits = picture_->GetBitCount() > 0 ? picture_->GetBitCount() : 24;
  char info[64];
  std::snprintf(info, sizeof info, "%dx%dx%d%s", picture_->GetWidth(), picture_->GetHeight(), bits,
                bits == 1 ? "Bit" : "Bits");
  ControlOf<CVyxText>(this, kHtmlInfo)->setText(info);

  ControlOf<CVyxSysButton>(this, kHtmlHelp)->SetThemeKey(kHelpGlyph);
  ControlOf<CVyxSysButton>(this, kHtmlSpeedOptions)->SetThemeKey(kOptionsGlyph);
  // Counts on the four button ids being consecutive from kHtmlSave, in the order of kPaneGlyphs.
  for (int i = 0; i < 4; ++i) ControlOf<CVyxSysButton>(this, kHtmlSave + i)->SetThemeKey(kPaneGlyphs[i]);
  for (int id : {kHtmlPrefixSelect, kHtmlPathSelect, kHtmlBackgroundSelect})
    ControlOf<CVyxSysButton>(this, id)->SetThemeKey(kSelectGlyph);
  auto* format = ControlOf<CVyxComboBox>(this, kHtmlFormat);
  // Each text carries its format number, so that the other methods work with formats and not with
  // list positions.
  format->AddString("PNG : Portable Network Graphics", kWebFormatPng);
  format->AddString("JPG : Join Photographic Expert Group", kWebFormatJpeg);
  SetTitle("Brelix Lanyard - HTML Saver");

  // The validator keeps letters and signs out of the number fields, but lets 0 and an empty field
  // through while typing.
  for (int id : {kHtmlLines, kHtmlColumns, kHtmlBlockWidth, kHtmlBlockHeight, kHtmlSpacing, kHtmlBorder}) {
    auto* edit = ControlOf<CVyxEdit>(this, id);
    edit->setValidator(new QIntValidator(0, 99999, edit));
  }
  const std::pair<int, int> spins[] = {{kHtmlLinesSpin, kHtmlLines},         {kHtmlColumnsSpin, kHtmlColumns},
                                       {kHtmlBlockWidthSpin, kHtmlBlockWidth}, {kHtmlBlockHeightSpin, kHtmlBlockHeight},
                                       {kHtmlSpacingSpin, kHtmlSpacing},       {kHtmlBorderSpin, kHtmlBorder}};
  for (auto [spin, edit] : spins) ControlOf<CVyxSpinButton>(this, spin)->SetBuddy(ControlOf<CVyxEdit>(this, edit));
  // Only these two ranges are fixed; the other four depend on the picture's size and are set in
  // ShowOptions.
  ControlOf<CVyxSpinButton>(this, kHtmlSpacingSpin)->SetRange(0, kLargestSpin);
  ControlOf<CVyxSpinButton>(this, kHtmlBorderSpin)->SetRange(0, kLargestSpin);

  ShowOptions();

  // A blank page until the first preview.
  if (temporary_.isValid()) {
    HtmlDocument blank;
    blank.bgColor = 0xFFFFFF;
    blank.textColor = 0;
    blank.AddMeta("GENERATOR", "Brelix Lanyard", 0);
    const std::string empty = JoinPath(TemporaryFolder(), "Empty.html");
    // The pane is sent to the page only if the file was written.
    if (blank.WriteFile(empty, nullptr)) Pane()->Navigate(empty);
  }

  progressTarget = this;
  ControlOf<CVyxProgress>(this, kHtmlGauge)->SetPos(0);
  // From here on OnGridChanged, OnBlockSizeChanged and EnableCompute do their work; before this
  // they return at once.
  initialised_ = true;
  ShowOptions();
  // No page has been generated yet, so there is nothing for the browser to open.
  GetDlgItem(kHtmlBrowserButton)->setEnabled(false);

  // Qt sends textEdited for typing but not for setText, so the numbers that ShowGrid writes back
  // do not start another round.
  connect(ControlOf<CVyxEdit>(this, kHtmlLines), &QLineEdit::textEdited, this, [this] { OnGridChanged(); });
  connect(ControlOf<CVyxEdit>(this, kHtmlColumns), &QLineEdit::textEdited, this, [this] { OnGridChanged(); });
  connect(ControlOf<CVyxEdit>(this, kHtmlBlockWidth), &QLineEdit::textEdited, this, [this] { OnBlockSizeChanged(); });
  connect(ControlOf<CVyxEdit>(this, kHtmlBlockHeight), &QLineEdit::textEdited, this, [this] { OnBlockSizeChanged(); });
  // Unlike textEdited, textChanged also follows a text set by code. SelectBackground relies on
  // this, as it does not call EnableCompute itself.
  for (int id : {kHtmlBackground, kHtmlSpacing, kHtmlBorder})
    connect(ControlOf<CVyxEdit>(this, id), &QLineEdit::textChanged, this, [this] { EnableCompute(); });
  connect(format, &QComboBox::currentIndexChanged, this, [this] {
    // Selecting a format from code must not get past this line, or the read below would replace
    // the image options that are being shown.
    if (!initialised_ || busy_) return;
    ReadWebExportOptions(&options_->image, ControlOf<CVyxComboBox>(this, kHtmlFormat)->GetCurValue());
    EnableCompute();
  });
}

// Fills every control from the options and the picture. It changes neither of them, so it can be
// called again at any time after Run has set both pointers.
void CHtmlSaverDlg::ShowOptions() {
  // A plain flag and not a count: a method that sets it must not call another that does, because
  // the inner one would clear it too early.
  busy_ = true;
  // The prefix is the picture's own name, whatever prefix was stored.
  std::string prefix = FindFileName(picture_->GetFilePath());
  RemoveExtension(prefix);
  ControlOf<CVyxEdit>(this, kHtmlPrefix)->SetText(QString::fromStdString(prefix));
  ControlOf<CVyxEdit>(this, kHtmlPath)->SetText(QString::fromStdString(options_->path));
  // The options hold only lines and columns; the block size is worked out from them and the
  // picture's size.
  const SplitGrid grid =
      GridFromLines(picture_->GetWidth(), picture_->GetHeight(), options_->lines, options_->columns);
  ShowGrid(grid.lines, grid.columns, grid.blockWidth, grid.blockHeight);
  ControlOf<CVyxEdit>(this, kHtmlSpacing)->SetInt(options_->cellSpacing);
  ControlOf<CVyxEdit>(this, kHtmlBorder)->SetInt(options_->border);
  ControlOf<CVyxEdit>(this, kHtmlBackground)->SetText(QString::fromStdString(options_->bgImage));
  ControlOf<CVyxCheckBox>(this, kHtmlInsertHtml)->SetCheck(options_->insertHtml != 0);
  ControlOf<CVyxCheckBox>(this, kHtmlIntelliTab)->SetCheck(options_->intelliTab != 0);
  ControlOf<CColorWell>(this, kHtmlBgColor)->SetColor(options_->bgColor);
  ControlOf<CColorWell>(this, kHtmlTextColor)->SetColor(options_->textColor);
  ControlOf<CColorWell>(this, kHtmlLinkColor)->SetColor(options_->linkColor);
  ControlOf<CColorWell>(this, kHtmlVLinkColor)->SetColor(options_->vLinkColor);
  ControlOf<CVyxComboBox>(this, kHtmlFormat)->SelectValue(options_->image.format);
  // At least 1, so that the ranges below never end before they start. A picture of 100 by 40
  // allows 1 to 40 for lines and block height, and 1 to 100 for columns and block width.
  const int width = std::max<int>(picture_->GetWidth(), 1), height = std::max<int>(picture_->GetHeight(), 1);
  ControlOf<CVyxSpinButton>(this, kHtmlLinesSpin)->SetRange(1, height);
  ControlOf<CVyxSpinButton>(this, kHtmlBlockHeightSpin)->SetRange(1, height);
  ControlOf<CVyxSpinButton>(this, kHtmlColumnsSpin)->SetRange(1, width);
  ControlOf<CVyxSpinButton>(this, kHtmlBlockWidthSpin)->SetRange(1, width);
  // Repeated so that the spins take their positions under the ranges just set.
  ShowGrid(grid.lines, grid.columns, grid.blockWidth, grid.blockHeight);
  busy_ = false;
}

// Writes each number to both the field and its spin, so that the next spin step starts from the
// number shown. It leaves busy_ alone; its callers set it around the call.
void CHtmlSaverDlg::ShowGrid(int lines, int columns, int blockWidth, int blockHeight) {
  ControlOf<CVyxEdit>(this, kHtmlLines)->SetInt(lines);
  ControlOf<CVyxEdit>(this, kHtmlColumns)->SetInt(columns);
  ControlOf<CVyxEdit>(this, kHtmlBlockWidth)->SetInt(blockWidth);
  ControlOf<CVyxEdit>(this, kHtmlBlockHeight)->SetInt(blockHeight);
  ControlOf<CVyxSpinButton>(this, kHtmlLinesSpin)->SetPos(lines);
  ControlOf<CVyxSpinButton>(this, kHtmlColumnsSpin)->SetPos(columns);
  ControlOf<CVyxSpinButton>(this, kHtmlBlockWidthSpin)->SetPos(blockWidth);
  ControlOf<CVyxSpinButton>(this, kHtmlBlockHeightSpin)->SetPos(blockHeight);
}

// Takes the lines and columns as typed and lets GridFromLines work out the whole grid. All four
// fields are rewritten, including the one being typed in, so they show the values that
// GridFromLines settled on.
void CHtmlSaverDlg::OnGridChanged() {
  if (!initialised_ || busy_) return;
  busy_ = true;
  const SplitGrid grid = GridFromLines(picture_->GetWidth(), picture_->GetHeight(),
                                       ControlOf<CVyxEdit>(this, kHtmlLines)->GetInt(),
                                       ControlOf<CVyxEdit>(this, kHtmlColumns)->GetInt());
  ShowGrid(grid.lines, grid.columns, grid.blockWidth, grid.blockHeight);
  // Cleared before EnableCompute, which does nothing while the flag is set.
  busy_ = false;
  EnableCompute();
}

// The counterpart of OnGridChanged: here the block size leads, and lines and columns follow from
// it. Those two are what ReadControls later stores.
void CHtmlSaverDlg::OnBlockSizeChanged() {
  if (!initialised_ || busy_) return;
  busy_ = true;
  const SplitGrid grid = GridFromBlock(picture_->GetWidth(), picture_->GetHeight(),
                                       ControlOf<CVyxEdit>(this, kHtmlBlockWidth)->GetInt(),
                                       ControlOf<CVyxEdit>(this, kHtmlBlockHeight)->GetInt());
  ShowGrid(grid.lines, grid.columns, grid.blockWidth, grid.blockHeight);
  busy_ = false;
  EnableCompute();
}

// Called whenever a setting changes that the preview depends on. ComputePreview disables the
// button again, so an enabled button means that the page shown may be out of date.
void CHtmlSaverDlg::EnableCompute() {
  if (initialised_ && !busy_) GetDlgItem(kHtmlComputePreview)->setEnabled(true);
}

// Copies the controls into the caller's options and stores them. As ComputePreview calls it too, a
// preview stores the options even if the dialog is cancelled afterwards.
void CHtmlSaverDlg::ReadControls() {
  const auto text = [this](int id) {
    std::string value = ControlOf<CVyxEdit>(this, id)->text().toStdString();
    // The limit counts UTF-8 bytes, not characters.
    if (value.size() > 1023) value.resize(1023);
    return value;
  };
  options_->prefix = text(kHtmlPrefix);
  options_->path = text(kHtmlPath);
  options_->lines = ControlOf<CVyxEdit>(this, kHtmlLines)->GetInt();
  options_->columns = ControlOf<CVyxEdit>(this, kHtmlColumns)->GetInt();
  options_->cellSpacing = ControlOf<CVyxEdit>(this, kHtmlSpacing)->GetInt();
  options_->border = ControlOf<CVyxEdit>(this, kHtmlBorder)->GetInt();
  options_->insertHtml = ControlOf<CVyxCheckBox>(this, kHtmlInsertHtml)->GetCheck() ? 1 : 0;
  options_->intelliTab = ControlOf<CVyxCheckBox>(this, kHtmlIntelliTab)->GetCheck() ? 1 : 0;
  // The format number attached in OnInitDialog, not the position in the list.
  options_->image.format = ControlOf<CVyxComboBox>(this, kHtmlFormat)->GetCurValue();
  options_->bgImage = text(kHtmlBackground);
  options_->bgColor = ColorOf(this, kHtmlBgColor);
  options_->textColor = ColorOf(this, kHtmlTextColor);
  options_->linkColor = ColorOf(this, kHtmlLinkColor);
  options_->vLinkColor = ColorOf(this, kHtmlVLinkColor);
  // Validated before it is written, so that the stored options have passed the check, and
  // ComputePreview goes on with the same values.
  ValidateSplitPageOptions(options_);
  WriteSplitPageOptions(options_);
}

// The progress functions are static because the generator calls them without saying for which
// dialog. Without a target they do nothing.
void CHtmlSaverDlg::GaugeRange(int first, int last) {
  if (progressTarget) ControlOf<CVyxProgress>(progressTarget, kHtmlGauge)->SetRange(first, last);
}

// Answers 1 whether or not there is a dialog to show the step.
int CHtmlSaverDlg::GaugeStep(int position) {
  if (progressTarget) ControlOf<CVyxProgress>(progressTarget, kHtmlGauge)->SetPos(position);
  return 1;
}

// Shows the first text, with null as an empty line; the second one is ignored.
void CHtmlSaverDlg::StatusText(const char* text, const char*) {
  if (progressTarget) {
    ControlOf<CVyxText>(progressTarget, kHtmlStatus)->setText(QString::fromUtf8(text != nullptr ? text : ""));
    // Setting the text only schedules a paint, which would wait until the generator returns to the
    // event loop. Painting at once makes each status visible while the work goes on.
    ControlOf<CVyxText>(progressTarget, kHtmlStatus)->repaint();
  }
}

// Reads the controls, generates the page in the temporary folder, shows it in the pane and writes
// the totals under it. The work runs inside this call, so the window handles no input until it is
// done.
void CHtmlSaverDlg::ComputePreview() {
  // Leaves before the wait cursor is set, so that each set has its restore at the end.
  if (!temporary_.isValid()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CPicture work;
  // The generator works on a copy, so the caller's picture stays as it is.
  work.Copy(picture_);
  ReadControls();
  const std::string kept = options_->path;
  // Only this copy is pointed at the temporary folder; the user's own output folder stays in the
  // options. The copy has to follow ReadControls, or it would hold the values from before the last
  // edits.
  SplitPageOptions preview = *options_;
  preview.path = TemporaryFolder();
  // The result text makes room for the status line and the gauge, which are drawn in the same
  // place.
  GetDlgItem(kHtmlResult)->hide();
  ControlOf<CVyxText>(this, kHtmlStatus)->setText("Ready");
  GetDlgItem(kHtmlStatus)->show();
  ControlOf<CVyxProgress>(this, kHtmlGauge)->ShowWindow(true);

  // The table holds nothing that belongs to one dialog, so one static copy serves them all.
  static const ProgressOps progress{GaugeRange, GaugeStep, StatusText};
  std::string page;
  int64_t bytes = 0;
  int images = 0;
  // Unless the generator returns 1, previewPage_ and the result text stay as they were.
  if (GenerateSplitPage(&work, SplitRequestOf(preview), &progress, &page, &bytes, &images) == 1) {
    Pane()->Navigate(page);
    previewPage_ = page;
    GetDlgItem(kHtmlBrowserButton)->setEnabled(true);
    const std::string size = FormatByteSize(static_cast<uint64_t>(bytes), true);
    const std::string time = FormatDuration(DownloadSeconds(static_cast<double>(bytes), LanyardBps()), true);
    char result[1200];
    // The cells are counted from the grid, so 3 lines and 4 columns give 12, while the number of
    // images is the generator's own count. The line break splits the text over the two rows the
    // control has room for.
    std::snprintf(result, sizeof result, "# of cells : %d - # of images : %d\nTotal Size : %s => %s @ %s",
                  preview.lines * preview.columns, images, size.c_str(), time.c_str(), LanyardSpeedText().c_str());
    ControlOf<CVyxText>(this, kHtmlResult)->setText(QString::fromUtf8(result));
  }
  GetDlgItem(kHtmlResult)->show();
  GetDlgItem(kHtmlStatus)->hide();
  ControlOf<CVyxProgress>(this, kHtmlGauge)->ShowWindow(false);
  options_->path = kept;
  // Stays disabled until EnableCompute sees the next change.
  GetDlgItem(kHtmlComputePreview)->setEnabled(false);
  QApplication::restoreOverrideCursor();
}

// Starts from the folder chosen last time, not from the one in the path field.
void CHtmlSaverDlg::SelectPath() {
  char folder[kOvxPathBufferSize] = {};
  const std::string start = ReadModuleSettingString(nullptr, "OutputDir", "");
  // The buffer carries the start folder in and the chosen one out; a longer stored path is cut to
  // fit and still ends in a zero.
  std::snprintf(folder, sizeof folder, "%s", start.c_str());
  if (ovxDlgSelectDirectory("Select output directory", folder) != 1) return;
  // Remembered at once, so the next selection starts here even if the dialog is cancelled.
  WriteModuleSettingString(nullptr, "OutputDir", folder);
  ControlOf<CVyxEdit>(this, kHtmlPath)->SetText(QString::fromUtf8(folder));
  EnableCompute();
}

// One chosen file fills two fields: its name without the extension becomes the prefix, and its
// folder the path. Choosing index.htm in a folder named site gives the prefix "index" and that
// folder.
void CHtmlSaverDlg::SelectPrefix() {
  const std::string start = JoinPath(ControlOf<CVyxEdit>(this, kHtmlPath)->text().toStdString(),
                                     ControlOf<CVyxEdit>(this, kHtmlPrefix)->text().toStdString());
  char** chosen = ovxDlgOpenFileDialog(start.c_str(), "HTM", "Select HTML Output file",
                                       "HTML Files (*.htm,*.html)|*.htm;*.html|All Files (*.*)|*.*||", 0, nullptr,
                                       nullptr, nullptr);
  // With no list or an empty one, both fields keep their text.
  if (chosen == nullptr || chosen[0] == nullptr) return;
  std::string name = FindFileName(chosen[0]);
  RemoveExtension(name);
  ControlOf<CVyxEdit>(this, kHtmlPrefix)->SetText(QString::fromStdString(name));
  ControlOf<CVyxEdit>(this, kHtmlPath)->SetText(QString::fromStdString(ExtractFolder(chosen[0], true)));
  EnableCompute();
}

void CHtmlSaverDlg::SelectBackground() {
  const std::string start = ControlOf<CVyxEdit>(this, kHtmlBackground)->text().toStdString();
  char** chosen = ovxDlgOpenFileDialog(
      start.c_str(), "JPG", "Select Background Picture",
      "Web Image Files (*.gif;*.jpg;*.png)|*.gif;*.jpg;*.jpeg;*.png|(GIF - CompuServe (*.gif)|*.gif|PNG - Portable "
      "Network Graphic (*.png)|*.png| JPG - Join Photographic Expert Group (*.jpg)|*.jpg;*.jpeg|All Files "
      "(*.*)|*.*||",
      kFileSelectorOpen, nullptr, nullptr, nullptr);
  if (chosen == nullptr || chosen[0] == nullptr) return;
  // The textChanged connection made in OnInitDialog enables Compute Preview.
  ControlOf<CVyxEdit>(this, kHtmlBackground)->SetText(QString::fromUtf8(chosen[0]));
}

void CHtmlSaverDlg::OnValueChanged(QWidget* control) {
  const int id = ControlId(control);
  // Counts on the ids of the four colour wells being consecutive, with no other control's id
  // between them.
  if (id >= kHtmlBgColor && id <= kHtmlVLinkColor) EnableCompute();
}

// The pane buttons are handled first, by range; everything else goes through the switch.
void CHtmlSaverDlg::OnCommand(int id) {
  if (id >= kHtmlSave && id <= kHtmlView) {
    // The distance from kHtmlSave is the action's number, starting at 0, just as the glyphs are
    // assigned in OnInitDialog.
    RunPaneAction(id - kHtmlSave, picture_);
    return;
  }
  switch (id) {
    case kHtmlComputePreview: ComputePreview(); break;
    case kHtmlBrowserButton:
      // The file is looked up again because it may have been removed since it was generated.
      if (!previewPage_.empty() && FileExists(previewPage_))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(previewPage_)));
      break;
    case kHtmlInsertHtml:
    case kHtmlIntelliTab: EnableCompute(); break;
    case kHtmlImageOptions: {
      CWebSaverDlg saver;
      // The image dialog works directly on the caller's options, so after 1 only the format list
      // has to catch up.
      if (saver.Run(picture_, &options_->image) == 1) {
        // Without the flag, selecting the format would run the list's handler, which would read
        // the format's options over those just chosen.
        busy_ = true;
        ControlOf<CVyxComboBox>(this, kHtmlFormat)->SelectValue(options_->image.format);
        busy_ = false;
        EnableCompute();
      }
      break;
    }
    case kHtmlPathSelect: SelectPath(); break;
    case kHtmlPrefixSelect: SelectPrefix(); break;
    case kHtmlBackgroundSelect: SelectBackground(); break;
    case kHtmlSpeedOptions: {
      CDownloadSpeedDlg speed;
      // A new speed changes only the download time in the result text, but that text is rebuilt by
      // computing the preview.
      if (speed.DoModal() == 1) EnableCompute();
      break;
    }
    case kHtmlHelp:
    case kHtmlHelpButton: ShowModuleHelp("lanyard.hlp", 2, "plug-ins/lanyard/split.htm"); break;
    case kHtmlOk:
      // Has to come before the dialog ends, since the caller takes the results from the options
      // once Run returns.
      ReadControls();
      EndDialog(1);
      break;
    case kHtmlCancel:
    case kHtmlClose: reject(); break;
    default: break;
  }
}

// Cancel and X come here as well, so every way out other than OK ends with 2.
void CHtmlSaverDlg::reject() { EndDialog(2); }
