/*
 * Shows the capture window, takes screen pictures on a hot key and keeps them in a list for
 * preview, saving, copying and export. OnStart minimises the window and registers the key; the
 * key's callback queues CaptureNow, which captures the checked zone, hands the picture to
 * AddCapture and brings the window back unless more captures are to follow. After adding or
 * deleting, ShowPicture brings shown_, the preview, the buttons and the scroll bar into step.
 * Settings are read in OnInitDialog and written in OnOk, apart from the custom rectangle, which
 * CaptureNow saves.
 */
#include "modules/glimmet/capture_dlg.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include "include/host_service.h"
#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/glimmet/capture/screen_capture.h"
#include "modules/glimmet/capture/x11_connection.h"
#include "modules/glimmet/capture_area_dlg.h"
#include "modules/glimmet/engine/capture_keys.h"
#include "picture/clipboard_transfer.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/picture_bitmap.h"
#include "vyx/picture_view.h"
#include "vyx/push_buttons.h"

namespace {

constexpr int kNoId = -1;
// Without a hot key, the time the window takes to get out of the way before the capture.
constexpr int kNoKeyDelay = 500;

const DialogControl kCaptureControls[] = {
    {kCaptureX, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
    {kCaptureReset, ControlKind::kSysButton, "Reset Preferences", 4, 22, 16, 14},
    {kCaptureHelp, ControlKind::kSysButton, "Help", 4, 38, 16, 14},
    {kNoId, ControlKind::kGroupBox, "Keys", 26, 4, 130, 28},
    {kCaptureKeys, ControlKind::kCombo, "", 32, 14, 118, 120},
    {kNoId, ControlKind::kGroupBox, "Modifiers", 26, 36, 130, 26},
    {kCaptureAlt, ControlKind::kCheckBox, "Alt", 32, 48, 36, 10},
    {kCaptureShift, ControlKind::kCheckBox, "Shift", 72, 48, 36, 10},
    {kCaptureCtrl, ControlKind::kCheckBox, "Ctrl", 112, 48, 36, 10},
    {kNoId, ControlKind::kGroupBox, "Capture", 26, 66, 130, 64},
    {kCaptureFullScreen, ControlKind::kRadio, "Full Screen", 32, 78, 110, 10, kStyleGroup},
    {kCaptureWindow, ControlKind::kRadio, "Window", 32, 90, 110, 10},
    {kCaptureClient, ControlKind::kRadio, "Client", 32, 102, 110, 10},
    {kCaptureCustom, ControlKind::kRadio, "Custom Area", 32, 114, 110, 10},
    {kCaptureMultiple, ControlKind::kCheckBox, "Multiple Captures", 28, 136, 128, 10, kStyleGroup},
    {kCaptureDirectExport, ControlKind::kCheckBox, "Directly Export to Orvex Ky", 28, 150, 128, 10},
    {kNoId, ControlKind::kGroupBox, "Preview", 162, 4, 172, 156},
    {kCapturePreview, ControlKind::kPictureView, "Preview", 168, 16, 160, 110, 0, FrameKind::kSunken},
    {kCaptureScroll, ControlKind::kScrollBar, "", 168, 128, 160, 8},
    {kCaptureSave, ControlKind::kSysButton, "Save Picture", 168, 142, 16, 12},
    {kCaptureCopy, ControlKind::kSysButton, "Copy To Clipboard", 186, 142, 16, 12},
    {kCaptureExport, ControlKind::kSysButton, "Export To Orvex Ky", 204, 142, 16, 12},
    {kCaptureView, ControlKind::kSysButton, "Full Screen View", 222, 142, 16, 12},
    {kCaptureDelete, ControlKind::kSysButton, "Delete Picture", 294, 142, 16, 12},
    {kCaptureDeleteAll, ControlKind::kSysButton, "Delete All Pictures", 312, 142, 16, 12},
    {kCaptureStart, ControlKind::kButton, "&Start", 232, 166, 48, 14, kStyleGroup},
    {kCaptureClose, ControlKind::kButton, "&Close", 284, 166, 48, 14},
};
const DialogTemplate kCaptureTemplate{"Brelix Glimmet", 340, 186, 0, "MS Sans Serif", 8, kCaptureControls};

// Indexed by CaptureZone, so the order must match that enum; CheckedZone also returns the index as
// the zone.
constexpr int kZones[] = {kCaptureFullScreen, kCaptureWindow, kCaptureClient, kCaptureCustom};
// The buttons that act on the shown picture.
constexpr int kPictureButtons[] = {kCaptureSave, kCaptureCopy, kCaptureExport, kCaptureView, kCaptureDelete,
                                   kCaptureDeleteAll};
// Control id and theme key. OnInitDialog casts each of these controls to CVyxSysButton without a
// check, so list only controls of that kind here.
constexpr int kGlyphs[][2] = {{kCaptureReset, 1082},  {kCaptureDeleteAll, 1082}, {kCaptureDelete, 1015},
                              {kCaptureExport, 1094}, {kCaptureSave, 1067},      {kCaptureCopy, 1009},
                              {kCaptureView, 1080}};

void Enable(QWidget* control, bool enable) {
  if (auto* glyph = dynamic_cast<CVyxSysButton*>(control)) glyph->EnableWindow(enable);
  else control->setEnabled(enable);
}

}  // namespace

// The timer has this window as its context object, so Qt drops a queued capture if the window is
// destroyed before it runs.
CCaptureDlg::CCaptureDlg()
    : CModuleDialog(&kCaptureTemplate, {kCaptureClose, 0, kCaptureX, kCaptureHelp}, "glimmet.hlp", 0,
                    "plug-ins/glimmet/index.htm"),
      hotKey_([this] {
        // The capture runs on this window's thread once the key event has been handled.
        QTimer::singleShot(0, this, [this] { CaptureNow(); });
      }) {}

CCaptureDlg::~CCaptureDlg() { hotKey_.Unregister(); }

// The call is kept for ExportToHost. Releasing the key after the dialog ends also stops a capture
// still queued by a key press, because CaptureNow checks the registration.
int CCaptureDlg::Run(HostCall* call) {
  call_ = call;
  const int result = DoModal();
  hotKey_.Unregister();
  pictures_.clear();
  return result == 1 ? 1 : 2;
}

void CCaptureDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  for (const auto& glyph : kGlyphs) static_cast<CVyxSysButton*>(GetDlgItem(glyph[0]))->SetThemeKey(glyph[1]);
  for (int id : kPictureButtons) Enable(GetDlgItem(id), false);
  Enable(GetDlgItem(kCaptureReset), false);
  GetDlgItem(kCaptureScroll)->setEnabled(false);

  auto* keys = static_cast<CVyxComboBox*>(GetDlgItem(kCaptureKeys));
  for (const CaptureKey& key : CaptureKeys()) keys->AddString(key.label, key.code);
  keys->setCurrentIndex(FindCaptureKey(ReadModuleSettingInt(nullptr, "VKeyCode", 44)));
  Check(kCaptureAlt, ReadModuleSettingInt(nullptr, "Alt", 0));
  Check(kCaptureShift, ReadModuleSettingInt(nullptr, "Shift", 0));
  Check(kCaptureCtrl, ReadModuleSettingInt(nullptr, "Ctrl", 0));
  Check(kCaptureMultiple, ReadModuleSettingInt(nullptr, "MultipleCapture", 0));
  Check(kCaptureDirectExport, ReadModuleSettingInt(nullptr, "DirectExport", 0));
  const int zone = ReadModuleSettingInt(nullptr, "CaputeZone", kZoneFullScreen);
  // A stored zone outside 0 to 3, such as 7, selects entry 0, full screen.
  Check(kZones[zone >= 0 && zone < 4 ? zone : 0], 1);
  OnZoneChosen();
  // OnZoneChosen has just enabled the reset button, so it is disabled again: the user has not
  // changed anything yet.
  Enable(GetDlgItem(kCaptureReset), false);
  connect(keys, QOverload<int>::of(&QComboBox::activated), this,
          [this] { Enable(GetDlgItem(kCaptureReset), true); });

  auto* bar = static_cast<QScrollBar*>(GetDlgItem(kCaptureScroll));
  bar->setSingleStep(1);
  bar->setPageStep(1);
  connect(bar, &QAbstractSlider::valueChanged, this, [this](int value) {
    if (value != shown_) ShowPicture(value);
  });
}

int CCaptureDlg::CheckedZone() const {
  for (int zone = 0; zone < 4; ++zone)
    if (Checked(kZones[zone])) return zone;
  return kZoneFullScreen;
}

void CCaptureDlg::OnZoneChosen() {
  Enable(GetDlgItem(kCaptureReset), true);
  // Multiple captures have no effect with a custom area, as CaptureNow restores the window after
  // each one.
  GetDlgItem(kCaptureMultiple)->setEnabled(CheckedZone() != kZoneCustom);
}

void CCaptureDlg::OnCommand(int id) {
  switch (id) {
    case kCaptureFullScreen:
    case kCaptureWindow:
    case kCaptureClient:
    case kCaptureCustom: return OnZoneChosen();
    case kCaptureAlt:
    case kCaptureShift:
    case kCaptureCtrl:
    case kCaptureMultiple: return Enable(GetDlgItem(kCaptureReset), true);
    case kCaptureReset:
      for (int box : {kCaptureAlt, kCaptureCtrl, kCaptureShift, kCaptureMultiple}) Check(box, 0);
      Check(kCaptureFullScreen, 1);
      OnZoneChosen();
      return Enable(GetDlgItem(kCaptureReset), false);
    case kCaptureStart: return OnStart();
    case kCaptureDelete: return DeletePicture();
    case kCaptureDeleteAll: return DeleteAll();
    default: break;
  }
  // With no picture shown, save, copy, export and view fall through to the base class instead of
  // using a null pointer.
  CPicture* shown = shown_ >= 0 ? pictures_[shown_].get() : nullptr;
  if (shown != nullptr) {
    switch (id) {
      case kCaptureSave: SavePictureAsBmp(shown); return;
      case kCaptureCopy: SetClipboardPicture(shown); return;
      case kCaptureExport: ExportToHost(shown); return;
      case kCaptureView: ovxDlgFullScreen(shown); return;
      default: break;
    }
  }
  CModuleDialog::OnCommand(id);
}

void CCaptureDlg::OnOk() {
  WriteModuleSettingInt(nullptr, "Alt", Checked(kCaptureAlt));
  WriteModuleSettingInt(nullptr, "Shift", Checked(kCaptureShift));
  WriteModuleSettingInt(nullptr, "Ctrl", Checked(kCaptureCtrl));
  WriteModuleSettingInt(nullptr, "MultipleCapture", Checked(kCaptureMultiple));
  WriteModuleSettingInt(nullptr, "DirectExport", Checked(kCaptureDirectExport));
  WriteModuleSettingInt(nullptr, "CaputeZone", CheckedZone());
  // The key's code is stored rather than its position in the list; FindCaptureKey turns it back
  // into a position.
  WriteModuleSettingInt(nullptr, "VKeyCode", static_cast<CVyxComboBox*>(GetDlgItem(kCaptureKeys))->GetCurValue());
}

void CCaptureDlg::OnStart() {
  showMinimized();
  // Without an X11 session there is no system-wide hot key: "Start" captures once the window is out of
  // the way.
  if (!CurrentX11Connection()) {
    // CaptureNow refuses to run without a registered key, and this flag is what lets the timed
    // capture through.
    capturingWithoutKey_ = true;
    QTimer::singleShot(kNoKeyDelay, this, [this] { CaptureNow(); });
    return;
  }
  const int code = static_cast<CVyxComboBox*>(GetDlgItem(kCaptureKeys))->GetCurValue();
  // If the key cannot be registered, no press would bring the window back, so it is shown again at
  // once.
  if (!hotKey_.Register(code, Checked(kCaptureAlt), Checked(kCaptureShift), Checked(kCaptureCtrl))) showNormal();
}

void CCaptureDlg::Restore() {
  // showNormal also leads to changeEvent, which calls Unregister again, so that call has to
  // tolerate a key already released.
  hotKey_.Unregister();
  showNormal();
}

void CCaptureDlg::changeEvent(QEvent* event) {
  // Shown again by the user: the hot key is given back.
  if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)) hotKey_.Unregister();
  CModuleDialog::changeEvent(event);
}

void CCaptureDlg::CaptureNow() {
  // A capture may still be queued when the key is given back, for example because the user
  // reopened the window; it is dropped here.
  if (!hotKey_.IsRegistered() && !capturingWithoutKey_) return;
  capturingWithoutKey_ = false;
  const int zone = CheckedZone();
  CPicture picture;
  int captured = 0;
  switch (zone) {
    case kZoneWindow: captured = CaptureForegroundWindow(&picture); break;
    case kZoneClient: captured = CaptureClientArea(&picture); break;
    case kZoneCustom: {
      // The screen is taken before the overlay opens, so the user chooses on a frozen picture and
      // the overlay is not part of it. Failure or cancelling leaves captured at 0, and nothing
      // joins the list.
      if (!CaptureScreen(&picture)) break;
      CCaptureAreaDlg overlay;
      CaptureArea area;
      if (overlay.Run(picture, &area) != 1) break;
      // The next overlay starts from these four values, which CCaptureAreaDlg::Start reads under
      // the same names.
      WriteModuleSettingInt(nullptr, "CustomLeft", area.left);
      WriteModuleSettingInt(nullptr, "CustomTop", area.top);
      WriteModuleSettingInt(nullptr, "CustomRight", area.right);
      WriteModuleSettingInt(nullptr, "CustomBottom", area.bottom);
      std::unique_ptr<CPicture> part(picture.CopyRect(area.left, area.top, area.right, area.bottom));
      captured = part != nullptr && picture.Copy(part.get());
      break;
    }
    default: captured = CaptureScreen(&picture); break;
  }
  if (captured) AddCapture(picture);
  // The window stays minimised only when multiple captures are on, the zone is not custom and the
  // key is still registered; then the next press captures again. A timed capture has no key and
  // therefore restores it.
  if (!Checked(kCaptureMultiple) || zone == kZoneCustom || !hotKey_.IsRegistered()) Restore();
}

void CCaptureDlg::AddCapture(const CPicture& picture) {
  auto copy = std::make_unique<CPicture>();
  // When the copy fails, the list stays as it was.
  if (!copy->Copy(&picture)) return;
  copy->SetCreatorText(CPicture::DefaultCreatorText());
  pictures_.push_back(std::move(copy));
  ShowPicture(PictureCount() - 1);
  if (Checked(kCaptureDirectExport)) ExportToHost(pictures_.back().get());
}

void CCaptureDlg::ExportToHost(CPicture* picture) {
  if (call_ != nullptr && call_->services != nullptr)
    call_->services(kServiceOpenAsDocument, reinterpret_cast<uintptr_t>(picture));
}

void CCaptureDlg::ShowPicture(int index) {
  // Out-of-range indexes are accepted: after the last of three pictures is deleted, index 2 is
  // clamped to 1, and an empty list gives -1.
  shown_ = PictureCount() == 0 ? -1 : std::clamp(index, 0, PictureCount() - 1);
  auto* pane = static_cast<CVyxPicture*>(GetDlgItem(kCapturePreview));
  pane->ShowPicture(shown_ >= 0 ? pictures_[shown_].get() : nullptr, 1);
  UpdatePictureButtons();
}

void CCaptureDlg::UpdatePictureButtons() {
  const int count = PictureCount();
  for (int id : {kCaptureSave, kCaptureCopy, kCaptureExport, kCaptureView, kCaptureDelete})
    Enable(GetDlgItem(id), count > 0);
  Enable(GetDlgItem(kCaptureDeleteAll), count > 1);
  auto* bar = static_cast<QScrollBar*>(GetDlgItem(kCaptureScroll));
  // setRange and setValue could emit valueChanged, whose handler calls ShowPicture and so comes
  // back here; blocking the signals prevents that.
  const QSignalBlocker quiet(bar);
  bar->setEnabled(count > 1);
  bar->setRange(0, std::max(0, count - 1));
  bar->setValue(std::max(0, shown_));
}

void CCaptureDlg::DeletePicture() {
  if (shown_ < 0) return;
  // Erasing frees the picture the preview was last given, so ShowPicture has to follow. The same
  // index then shows the next picture, or the new last one.
  pictures_.erase(pictures_.begin() + shown_);
  ShowPicture(shown_);
}

void CCaptureDlg::DeleteAll() {
  pictures_.clear();
  ShowPicture(-1);
}
