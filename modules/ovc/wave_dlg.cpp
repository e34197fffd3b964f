/*
 * Turns six numbers and three check boxes into displacement settings and keeps a background worker
 * previewing them. A changed control leads to RequestPreview, which reads the controls, sizes
 * output_ and restarts the worker. A finished pass comes back through DrawPreviewPass on the
 * worker, is kept in pass_ under passLock_, and is composed by ComposePass on the dialog's thread.
 * No preview starts while busy_ is above zero. The caller's settings are written in OnOk alone.
 */
#include "modules/ovc/wave_dlg.h"

#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/ovc/ovc_settings.h"
#include "platform/thread_priority.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/progress.h"
#include "vyx/push_buttons.h"
#include "vyx/static_controls.h"

namespace {

constexpr int kNoId = -1;
// ShowSettings pairs these by index with its values, so both orders must agree. Each edit's spin
// has the next id: 1046 is followed by 1047.
constexpr int kEdits[6] = {kWaveXAmplitude, kWaveYAmplitude, kWaveXFrequency, kWaveYFrequency, kWaveXOffset, kWaveYOffset};
// The Y rows (label, edit, spin) that Ripple hides.
constexpr int kYControls[9] = {1060, kWaveYAmplitude, 1049, 1018, kWaveYFrequency, 1053, 1020, kWaveYOffset, 1057};

// The label sits 2 units lower than its edit, so the row at 20 has its text at 22.
#define WAVE_ROW(label, text, edit, y)                                 \
  {label, ControlKind::kText, text, 8, y + 2, 50, 10, kStyleLeft},     \
  {edit, ControlKind::kEdit, "", 60, y, 34, 12},                       \
  {edit + 1, ControlKind::kSpin, "", 94, y, 10, 12}

const DialogControl kWaveControls[] = {
    WAVE_ROW(1062, "X Amplitude :", kWaveXAmplitude, 6),
    WAVE_ROW(1060, "Y Amplitude :", kWaveYAmplitude, 20),
    WAVE_ROW(1063, "X Frequency :", kWaveXFrequency, 34),
    WAVE_ROW(1018, "Y Frequency :", kWaveYFrequency, 48),
    WAVE_ROW(1064, "X Offset :", kWaveXOffset, 62),
    WAVE_ROW(1020, "Y Offset :", kWaveYOffset, 76),
    {kWaveRgb, ControlKind::kCheckBox, "Apply to RGB plans", 8, 94, 100, 10},
    {kWaveAlpha, ControlKind::kCheckBox, "Apply to Alpha", 8, 106, 100, 10},
    {kWaveResize, ControlKind::kCheckBox, "Enlarge picture", 8, 118, 100, 10},
    {kWaveReset, ControlKind::kSysButton, "Reset", 108, 6, 16, 12, kStyleTextToolTip},
    {kNoId, ControlKind::kText, "Preview", 130, 4, 100, 10, kStyleLeft},
    {kWavePane, ControlKind::kPictureView, "", 130, 14, 96, 90, 0, FrameKind::kSunken},
    {kWaveProgress, ControlKind::kProgress, "Progress", 130, 106, 96, 6},
    {kWaveSave, ControlKind::kSysButton, "Save BMP", 230, 14, 16, 12, kStyleTextToolTip},
    {kWaveCopy, ControlKind::kSysButton, "Copy to clipboard", 230, 28, 16, 12, kStyleTextToolTip},
    {kWaveView, ControlKind::kSysButton, "View", 230, 42, 16, 12, kStyleTextToolTip},
    {kWaveExport, ControlKind::kSysButton, "Export To Orvex Ky", 230, 56, 16, 12, kStyleTextToolTip},
    {kNoId, ControlKind::kText, "0", 230, 72, 16, 8, kStyleCenter},
    {kWaveWell0, ControlKind::kColorWell, "", 230, 80, 16, 10},
    {kNoId, ControlKind::kText, "1", 230, 92, 16, 8, kStyleCenter},
    {kWaveWell1, ControlKind::kColorWell, "", 230, 100, 16, 10},
    {kWaveEnable, ControlKind::kCheckBox, "Enable Preview", 130, 116, 66, 10},
    {kWavePreviewButton, ControlKind::kButton, "&Preview", 198, 114, 48, 14},
    {kWaveApply, ControlKind::kButton, "&Apply", 72, 134, 50, 14, kStyleGroup},
    {kWaveCancel, ControlKind::kButton, "&Cancel", 130, 134, 50, 14},
    {kWaveHelp, ControlKind::kSysButton, "Help", 4, 4, 16, 12, 0, FrameKind::kCaptionButton},
    {kWaveClose, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
};
#undef WAVE_ROW

const DialogTemplate kWaveTemplate{"OVC - Wave Effect", 252, 152, 0, "MS Sans Serif", 8, kWaveControls};

}  // namespace

// One template serves both kinds. Only the pointers to the target and the settings are kept, so
// both must outlive the dialog.
CWaveDlg::CWaveDlg(const CPicture* target, DisplaceSettings* settings, DisplaceKind kind)
    : COvcPreviewDlg(&kWaveTemplate, {kWaveApply, kWaveCancel, kWaveClose, kWaveHelp},
                     {kWavePane, kWaveSave, kWaveCopy, kWaveView, kWaveExport, kWaveWell0, kWaveWell1, kWaveEnable},
                     kind == kWave ? 5 : 4, kind == kWave ? "plug-ins/ovc/wave.htm" : "plug-ins/ovc/ripple.htm"),
      target_(target), settings_(settings), kind_(kind) {}

// Ends the worker while the dialog is still whole, because its passes call back into
// DrawPreviewPass. After done() there is nothing left to end.
CWaveDlg::~CWaveDlg() { worker_.reset(); }

void CWaveDlg::OnInitDialog() {
  COvcPreviewDlg::OnInitDialog();
  SetTitle(kind_ == kWave ? "OVC - Wave Effect" : "OVC - Ripple Effect");
  static_cast<CVyxSysButton*>(GetDlgItem(kWaveReset))->SetThemeKey(1082);
  for (int id : kEdits) {
    // busy_ is still 1 from its initializer here, so values set during the setup start no preview.
    BindNumberEdit(this, id, id + 1, -32000, 32000, 0);
    connect(static_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this, [this] { RequestPreview(false); });
  }
  // Ripple uses the X rows alone, so their labels lose the X and the Y rows are hidden.
  if (kind_ == kRipple) {
    for (int id : kYControls) GetDlgItem(id)->hide();
    static_cast<CVyxText*>(GetDlgItem(1062))->setText("Amplitude");
    static_cast<CVyxText*>(GetDlgItem(1063))->setText("Frequency");
    static_cast<CVyxText*>(GetDlgItem(1064))->setText("Offset");
  }
  ShowSettings(*settings_);
  Check(kWaveEnable, ReadModuleSettingInt("Wave", "bEnablePreview", 0));
  // Shows the undisplaced picture, which stays until a first pass arrives, or for as long as no
  // preview is asked for.
  ShowComposed(*target_, false);
  busy_ = 0;
  RequestPreview(false);
}

void CWaveDlg::ShowSettings(const DisplaceSettings& s) {
  const int values[6] = {s.xAmplitude, s.yAmplitude, s.xFrequency, s.yFrequency, s.xOffset, s.yOffset};
  // Each SetInt can fire textChanged; the raised count keeps half-filled settings from reaching
  // the worker. A count rather than a flag lets this nest inside the setup, going from 1 to 2 and
  // back.
  ++busy_;
  for (int i = 0; i < 6; ++i) static_cast<CVyxEdit*>(GetDlgItem(kEdits[i]))->SetInt(values[i]);
  Check(kWaveRgb, s.rgb);
  Check(kWaveAlpha, s.alpha);
  Check(kWaveResize, s.resize);
  --busy_;
}

// Ripple's hidden Y edits are read too, so the Y values that ShowSettings put there come back
// unchanged.
DisplaceSettings CWaveDlg::ReadControls() const {
  DisplaceSettings s;
  s.xAmplitude = EditValue(this, kWaveXAmplitude);
  s.yAmplitude = EditValue(this, kWaveYAmplitude);
  s.xFrequency = EditValue(this, kWaveXFrequency);
  s.yFrequency = EditValue(this, kWaveYFrequency);
  s.xOffset = EditValue(this, kWaveXOffset);
  s.yOffset = EditValue(this, kWaveYOffset);
  s.rgb = Checked(kWaveRgb);
  s.alpha = Checked(kWaveAlpha);
  s.resize = Checked(kWaveResize);
  return s;
}

void CWaveDlg::RequestPreview(bool force) {
  // `force` overrides only the check box; a raised busy_ stops a forced request as well.
  if (busy_ != 0 || (!force && !PreviewEnabled())) return;
  const DisplaceSettings settings = ReadControls();
  int width = 0, height = 0;
  if (!DisplaceSize(settings, kind_, target_->GetWidth(), target_->GetHeight(), &width, &height)) {
    // Changes that arrive while the message is up must not open a second one. The worker, if there
    // is one, is left on its former settings.
    ++busy_;
    ovxDlgMessageBox("OVC - Error Message", "Picture to generate will be too large", 0, 1, 0);
    --busy_;
    return;
  }
  auto* progress = static_cast<CVyxProgress*>(GetDlgItem(kWaveProgress));
  // Created at the first preview and then reused. It starts before it has any settings, which
  // ComputePixel allows for.
  if (!worker_) {
    worker_ = std::make_unique<CWavePreviewThread>(&output_, this, progress, target_);
    worker_->Start(platform::kPriorityIdle);
  }
  // The callback runs while the worker is suspended, so output_ is not replaced under a pass being
  // computed. It may capture the locals by reference because Restart calls it before returning.
  worker_->Restart(settings, kind_, [&] {
    output_.Create(width, height);
    output_.CreateAlpha();
    ShowChecker(width, height);
  });
  // The range is the height of the displaced picture, not of the target, because the worker
  // reports output rows.
  progress->SetRange(0, height);
}

void CWaveDlg::DrawPreviewPass(const CPicture& work) {
  {
    const std::lock_guard<std::mutex> lock(passLock_);
    // There is one slot: if two passes end before the dialog's thread gets to them, both queued
    // calls find the later one.
    pass_.Copy(&work);
  }
  QMetaObject::invokeMethod(this, [this] { ComposePass(); }, Qt::QueuedConnection);
}

void CWaveDlg::ComposePass() {
  CPicture pass;
  {
    const std::lock_guard<std::mutex> lock(passLock_);
    // Copies under the lock and composes after releasing it, so the worker does not wait for the
    // drawing.
    if (!pass.Copy(&pass_)) return;
  }
  // A pass of an earlier size that arrives after a restart is not shown.
  if (pass.GetWidth() == output_.GetWidth() && pass.GetHeight() == output_.GetHeight()) ShowComposed(pass, false);
}

void CWaveDlg::OnCommand(int id) {
  switch (id) {
    case kWaveRgb:
    case kWaveAlpha:
    case kWaveResize: RequestPreview(false); return;
    case kWavePreviewButton: RequestPreview(true); return;
    case kWaveReset: {
      DisplaceSettings reset;
      if (kind_ == kRipple) {
        reset.xAmplitude = 20;
        reset.xFrequency = 10;
      }
      // The fields are filled silently, then one request covers them all. The caller's settings
      // stay as they were until Apply.
      ShowSettings(reset);
      RequestPreview(false);
      return;
    }
    default: COvcPreviewDlg::OnCommand(id);
  }
}

void CWaveDlg::OnOk() {
  *settings_ = ReadControls();
  // Wave and Ripple share this section, so the check box and the colours carry over between them.
  WriteModuleSettingInt("Wave", "bEnablePreview", Checked(kWaveEnable));
  WriteModuleSettingInt("Wave", "PreviewColor0", static_cast<int>(WellColorRef(0)));
  WriteModuleSettingInt("Wave", "PreviewColor1", static_cast<int>(WellColorRef(1)));
}

void CWaveDlg::done(int result) {
  // The worker ends before the pictures it writes go away.
  worker_.reset();
  COvcPreviewDlg::done(result);
}
