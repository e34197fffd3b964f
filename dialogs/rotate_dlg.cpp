/*
 * Turns a picture by an angle about a chosen centre and shows the result on a small copy first.
 * Prepare copies the picture into work_, OnInitDialog fits that copy to the view, and a worker
 * thread turns it into display_, which the view shows. Edits, the colour well and drags on the
 * view end in RestartPreview, with guard_ holding it back while the dialog writes its own
 * controls. The centre is kept in pixels of the full picture and converted on the way to and from
 * the preview. Apply stops the worker, then rotates the original and passes the undo callback
 * along.
 */
#include "dialogs/rotate_dlg.h"

#include <QCursor>
#include <QMouseEvent>

#include <climits>
#include <cmath>

#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/picture_sizes.h"
#include "engine/rotate.h"
#include "engine/rotate_preview.h"
#include "picture/options.h"
#include "picture/progress.h"
#include "picture/resample.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/color_well.h"
#include "vyx/picture_view.h"
#include "vyx/system_fonts.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"

namespace {

constexpr const char* kSection = "Rotate";

// Only one drag runs in the whole program.
bool dragRunning = false;

// The preview: a picture view without zoom clicks, where a drag turns the picture. The hidden cursor is
// put back on the point where the button went down, so a drag has no end stop.
class CDragPicture : public CVyxPicture {
 public:
  using DragHandler = std::function<void(int amount, int sx, int sy)>;
  CDragPicture(QWidget* parent, DragHandler handler) : CVyxPicture(parent), handler_(std::move(handler)) {
    setCursor(VyxCursor(kTurnCursor));
  }

 protected:
  // dragRunning is shared by all such views and dragging_ belongs to this one, so a second view
  // ignores presses while a drag runs, and its own moves and releases do nothing.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || dragRunning) return;
    dragRunning = dragging_ = true;
    setCursor(Qt::BlankCursor);
    grabMouse();
    const ZoomView& view = View();
    const QPoint at = event->position().toPoint();
    const int zoom = std::max(view.zoom, 1);
    // Widget coordinates become pixels of the shown picture; a zoom of 256 is actual size. With
    // the target's left at 10, a zoom of 512 and a scroll of 5, a press at x = 110 gives 100 * 256
    // / 512 + 5 = 55. The point stays the same for the whole drag.
    sx_ = (at.x() - view.target.left) * 256 / zoom + view.scrollX;
    sy_ = (at.y() - view.target.top) * 256 / zoom + view.scrollY;
    anchor_ = event->globalPosition().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    QCursor::setPos(anchor_);
    // The position comes from the event, not from the cursor, which has just been sent back to the
    // anchor. Each event thus measures one step from the anchor: 10 left and 4 up gives (10 + 4) /
    // 2 = 7. Right and down count as negative, and a step of a single pixel halves to 0 and is
    // dropped.
    const QPoint at = event->globalPosition().toPoint();
    const int amount = ((anchor_.x() - at.x()) + (anchor_.y() - at.y())) / 2;
    if (amount != 0 && handler_) handler_(amount, sx_, sy_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragRunning = dragging_ = false;
    QCursor::setPos(anchor_);
    setCursor(VyxCursor(kTurnCursor));
    releaseMouse();
  }
  // Qt reports the second press of a double click here, so it starts no drag, and the release
  // after it finds dragging_ false.
  void mouseDoubleClickEvent(QMouseEvent*) override {}

 private:
  DragHandler handler_;
  bool dragging_ = false;
  int sx_ = 0;
  int sy_ = 0;
  QPoint anchor_;
};

const DialogControl kControls[] = {
    {1034, ControlKind::kText, "Angle", 20, 12, 40, 10, kStyleLeft},
    {kRotateAngle, ControlKind::kEdit, "", 62, 10, 36, 12},
    {kRotateAngleSpin, ControlKind::kSpin, "", 98, 10, 9, 12},
    {kRotateExtrapolations, ControlKind::kCheckBox, "Extrapolations", 20, 28, 80, 10},
    {kRotateRepeat, ControlKind::kCheckBox, "Repeat", 20, 40, 50, 10},
    {kRotateColorLabel, ControlKind::kText, "Bk Color", 20, 54, 36, 10, kStyleLeft},
    {kRotateColor, ControlKind::kColorWell, "", 62, 52, 44, 12},
    {1036, ControlKind::kText, "X Center", 20, 72, 40, 10, kStyleLeft},
    {kRotateCentreX, ControlKind::kEdit, "", 62, 70, 36, 12},
    {kRotateCentreXSpin, ControlKind::kSpin, "", 98, 70, 9, 12},
    {1037, ControlKind::kText, "Y Center", 20, 86, 40, 10, kStyleLeft},
    {kRotateCentreY, ControlKind::kEdit, "", 62, 84, 36, 12},
    {kRotateCentreYSpin, ControlKind::kSpin, "", 98, 84, 9, 12},
    {1038, ControlKind::kText, "X Center", 20, 100, 40, 10, kStyleLeft},
    {kRotatePercentX, ControlKind::kEdit, "", 62, 98, 36, 12},
    {1040, ControlKind::kText, "%", 100, 100, 8, 10, kStyleLeft},
    {1039, ControlKind::kText, "Y Center", 20, 114, 40, 10, kStyleLeft},
    {kRotatePercentY, ControlKind::kEdit, "", 62, 112, 36, 12},
    {1041, ControlKind::kText, "%", 100, 114, 8, 10, kStyleLeft},
    {kRotatePreview, ControlKind::kPictureView, "Preview", 114, 10, 112, 100, 0, FrameKind::kSunken},
    {kRotateEnablePreview, ControlKind::kCheckBox, "Enable preview", 114, 114, 60, 10},
    {kRotatePane.save, ControlKind::kSysButton, "Save Picture", 175, 113, 12, 12},
    {kRotatePane.copy, ControlKind::kSysButton, "Copy Picture", 189, 113, 12, 12},
    {kRotatePane.view, ControlKind::kSysButton, "View", 203, 113, 12, 12},
    {kRotatePane.exportAsNew, ControlKind::kSysButton, "Export as new picture", 217, 113, 12, 12},
    {kRotateLock, ControlKind::kCheckBox, "Lock coordinates", 114, 126, 80, 10},
    {kRotateReset, ControlKind::kButton, "Reset", 20, 140, 40, 12},
    {kRotateHelp, ControlKind::kSysButton, "Help", 64, 140, 12, 12},
    {kRotateAbout, ControlKind::kSysButton, "About", 78, 140, 12, 12},
    {kRotateApply, ControlKind::kButton, "Apply", 122, 140, 50, 12},
    {kRotateCancel, ControlKind::kButton, "&Cancel", 176, 140, 50, 12},
    {kRotateX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Rotate", 232, 158, 0, "Ms Sans Serif", 8, kControls};

constexpr DialogHelp kHelp{"book5.hlp", 2, "book5/rotation.htm"};

constexpr int kLargestPercent = 3200;

constexpr const char* kBoxNames[] = {"EnablePreview", "LockCoordinates", "EnableExtrapolations", "Repeat"};
constexpr int kBoxIds[] = {kRotateEnablePreview, kRotateLock, kRotateExtrapolations, kRotateRepeat};
constexpr int kBoxDefaults[] = {1, 1, 1, 0};

}  // namespace

// The factory gives the preview control its draggable view and returns null for the other ids. The
// lambdas keep just the `this` pointer; no member is used through it until a drag calls
// OnPreviewDrag.
CRotateDlg::CRotateDlg(QWidget* parent)
    : CVyxWindow(&kTemplate, parent, [this](const DialogControl& control, QWidget* owner) -> QWidget* {
        if (control.id != kRotatePreview) return nullptr;
        return new CDragPicture(owner, [this](int amount, int sx, int sy) { OnPreviewDrag(amount, sx, sy); });
      }) {}

// The worker holds pointers to display_ and work_, so it has to stop before these members are
// destroyed.
CRotateDlg::~CRotateDlg() { StopPreview(); }

// False means that the dialog must not open: no picture, no pixels, or no memory for the working
// copy. The picture and the selection are also kept by pointer for Apply and must outlive the
// dialog. The selection is copied besides, because the preview may have to resize it.
bool CRotateDlg::Prepare(CPicture* picture, const CSelection* selection, std::function<void()> saveUndo) {
  picture_ = picture;
  selection_ = selection;
  saveUndo_ = std::move(saveUndo);
  if (picture == nullptr || !picture->HasPixels()) return false;
  PictureRefusalWatch refusals;
  if (!work_.Copy(picture)) {
    ShowOutOfMemory(refusals.Refused());
    return false;
  }
  if (selection) {
    selectionCopy_ = std::make_unique<CSelection>();
    selectionCopy_->Copy(*selection);
  }
  return true;
}

bool CRotateDlg::Attach(CPicture* picture, const CSelection* selection, std::function<void()> saveUndo) {
  if (!Prepare(picture, selection, std::move(saveUndo))) return false;
  show();
  return true;
}

int CRotateDlg::Run(CPicture* picture, const CSelection* selection, std::function<void()> saveUndo) {
  if (!Prepare(picture, selection, std::move(saveUndo))) return 2;
  const int result = DoModal();
  StopPreview();
  return result;
}

void CRotateDlg::StopPreview() {
  if (!worker_) return;
  worker_->Stop();
  worker_.reset();
}

void CRotateDlg::done(int result) {
  // The worker writes the display picture: it ends before the window does.
  StopPreview();
  CVyxWindow::done(result);
}

bool CRotateDlg::Checked(int id) const { return dynamic_cast<CVyxCheckBox*>(GetDlgItem(id))->GetCheck() != 0; }

int CRotateDlg::Value(int id) const { return dynamic_cast<CVyxEdit*>(GetDlgItem(id))->GetInt(); }

// Writes an edit without setting off its handler. Restoring the earlier guard_ lets Reset and
// OnPreviewDrag make several such writes under one raised guard.
void CRotateDlg::SetValue(int id, int value) {
  const bool was = guard_;
  guard_ = true;
  dynamic_cast<CVyxEdit*>(GetDlgItem(id))->SetInt(value);
  guard_ = was;
}

void CRotateDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  guard_ = true;
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kRotatePreview));
  // Four pixels are left free on each side, so a view of 200 by 180 has its preview fitted to an
  // area of 192 by 172.
  const QRect area = view->rect().adjusted(4, 4, -4, -4);
  const PictureSize fitted = PreviewSize({work_.GetWidth(), work_.GetHeight()}, {area.width(), area.height()});
  PictureRefusalWatch refusals;
  if (fitted.width != work_.GetWidth() || fitted.height != work_.GetHeight()) {
    if (!ScalePicture(&work_, fitted.width, fitted.height, &SilentProgressOps)) {
      ShowOutOfMemory(refusals.Refused());
      EndDialog(2);
      return;
    }
    // The worker gets this copy together with work_, so the two must have the same size.
    if (selectionCopy_) selectionCopy_->Resize(fitted.width, fitted.height);
  }
  if (!display_.Copy(&work_)) {
    ShowOutOfMemory(refusals.Refused());
    EndDialog(2);
    return;
  }
  view->SetPicture(&display_, 1, 0);
  const int help[] = {kRotateHelp};
  SetPictureButtonKeys(*this, kRotatePane, help, kRotateAbout);
  const std::tuple<int, int, int> spins[] = {{kRotateAngle, kRotateAngleSpin, 360},
                                             {kRotateCentreX, kRotateCentreXSpin, kMaxPictureSide},
                                             {kRotateCentreY, kRotateCentreYSpin, kMaxPictureSide}};
  for (auto [edit, spin, limit] : spins) {
    auto* arrows = dynamic_cast<CVyxSpinButton*>(GetDlgItem(spin));
    arrows->SetBuddy(dynamic_cast<CVyxEdit*>(GetDlgItem(edit)));
    arrows->SetRange(-limit, limit);
  }
  // The spin steps within one turn either way, but any typed angle is taken: the engine folds it. The
  // angle is kept with its decimals.
  dynamic_cast<CVyxEdit*>(GetDlgItem(kRotateAngle))->SetDecimal(true);
  dynamic_cast<CVyxEdit*>(GetDlgItem(kRotateAngle))->SetRange(INT_MIN, INT_MAX);
  // The percent edits have no spin: they hold whole percentages from 0 (a centre they give is never
  // negative) to 3200 (32 times the side, as the Canvas dialog's).
  for (int id : {kRotatePercentX, kRotatePercentY}) dynamic_cast<CVyxEdit*>(GetDlgItem(id))->SetRange(0, kLargestPercent);
  const auto edited = [this](int id, auto handler) {
    QObject::connect(dynamic_cast<CVyxEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this, [this, handler] {
      if (!guard_) (this->*handler)();
    });
  };
  edited(kRotateAngle, &CRotateDlg::RestartPreview);
  edited(kRotateCentreX, &CRotateDlg::CentreEdited);
  edited(kRotateCentreY, &CRotateDlg::CentreEdited);
  edited(kRotatePercentX, &CRotateDlg::PercentEdited);
  edited(kRotatePercentY, &CRotateDlg::PercentEdited);
  Reset();
  SetTitle(QString("Orvex Ky - Rotate ( %1x%2 )").arg(picture_->GetWidth()).arg(picture_->GetHeight()));
}

void CRotateDlg::Reset() {
  guard_ = true;
  dynamic_cast<CVyxEdit*>(GetDlgItem(kRotateAngle))->SetFloat(ReadSettingFloat(kSection, "Angle", 0), -1);
  for (int i = 0; i < 4; ++i)
    dynamic_cast<CVyxCheckBox*>(GetDlgItem(kBoxIds[i]))->SetCheck(ReadSettingInt(kSection, kBoxNames[i], kBoxDefaults[i]) != 0);
  dynamic_cast<CVyxColor*>(GetDlgItem(kRotateColor))->SetColor(static_cast<ColorRef>(ReadSettingInt(kSection, "BkColor", 0, 0, kLargestColorRef)));
  const bool repeat = Checked(kRotateRepeat);
  GetDlgItem(kRotateColor)->setEnabled(!repeat);
  GetDlgItem(kRotateColorLabel)->setEnabled(!repeat);
  SetValue(kRotateCentreX, picture_->GetWidth() / 2);
  SetValue(kRotateCentreY, picture_->GetHeight() / 2);
  // Fills in the percentages from the centre. The RestartPreview inside returns at once because
  // guard_ is still up, so the preview starts once, at the end.
  CentreEdited();
  dynamic_cast<CVyxSpinButton*>(GetDlgItem(kRotateAngleSpin))->SetPos(Value(kRotateAngle));
  guard_ = false;
  RestartPreview();
}

// The percentages follow the centre: 160 of 640 is 25. They are written through SetValue because a
// bounce back into PercentEdited would shift the centre: 100 of 640 is 15.6 percent, and no whole
// percentage leads back to 100.
void CRotateDlg::CentreEdited() {
  SetValue(kRotatePercentX, SizePercent(Value(kRotateCentreX), picture_->GetWidth()));
  SetValue(kRotatePercentY, SizePercent(Value(kRotateCentreY), picture_->GetHeight()));
  RestartPreview();
}

// The opposite direction, each side on its own length: 25 percent of a width of 640 puts the
// centre at 160, and a percentage above 100 puts it outside the picture.
void CRotateDlg::PercentEdited() {
  SetValue(kRotateCentreX, PercentOfSize(picture_->GetWidth(), Value(kRotatePercentX)));
  SetValue(kRotateCentreY, PercentOfSize(picture_->GetHeight(), Value(kRotatePercentY)));
  RestartPreview();
}

void CRotateDlg::RestartPreview() {
  if (guard_ || !display_.HasPixels()) return;
  auto* view = dynamic_cast<CVyxPicture*>(GetDlgItem(kRotatePreview));
  if (!Checked(kRotateEnablePreview)) {
    // The unturned picture; a pass under way is stopped first so it cannot paint over it.
    StopPreview();
    display_.Copy(&work_);
    view->ShowPicture(&display_, 0);
    return;
  }
  // The centre in preview pixels, in 64-bit so no centre of up to 32000 overflows.
  const int px = static_cast<int>(int64_t{Value(kRotateCentreX)} * work_.GetWidth() / std::max<int>(picture_->GetWidth(), 1));
  const int py = static_cast<int>(int64_t{Value(kRotateCentreY)} * work_.GetHeight() / std::max<int>(picture_->GetHeight(), 1));
  uint8_t bgr[3];
  dynamic_cast<CVyxColor*>(GetDlgItem(kRotateColor))->GetColorBytes(bgr);
  // The worker is started on first need and then reused, each Restart handing it new settings.
  // After StopPreview, as when the preview is switched off, the next call that needs one builds it
  // anew.
  if (!worker_) {
    worker_ = std::make_unique<CRotatePreviewThread>(&display_, view, &work_);
    worker_->Start(GetWorkerThreadPriority());
  }
  worker_->Restart(Value(kRotateAngle), px, py, bgr, Checked(kRotateRepeat), selectionCopy_.get());
}

// sx and sy are preview pixels and are scaled up here, the reverse of RestartPreview: 40 in a
// preview of 160 is 160 in a picture 640 wide. guard_ stays up over the writes so that one drag
// step causes one restart, not one for each edit.
void CRotateDlg::OnPreviewDrag(int amount, int sx, int sy) {
  guard_ = true;
  SetValue(kRotateAngle, Value(kRotateAngle) + amount);
  if (!Checked(kRotateLock)) {
    SetValue(kRotateCentreX, static_cast<int>(int64_t{picture_->GetWidth()} * sx / std::max<int>(work_.GetWidth(), 1)));
    SetValue(kRotateCentreY, static_cast<int>(int64_t{picture_->GetHeight()} * sy / std::max<int>(work_.GetHeight(), 1)));
  }
  CentreEdited();
  guard_ = false;
  RestartPreview();
}

void CRotateDlg::Apply() {
  platform::WaitCursorScope wait;
  // The preview worker ends before the picture changes.
  StopPreview();
  // The settings are stored before the rotation runs, so they last even if it is refused for want
  // of memory.
  WriteSettingFloat(kSection, "Angle", dynamic_cast<CVyxEdit*>(GetDlgItem(kRotateAngle))->GetFloat());
  WriteSettingInt(kSection, "BkColor", static_cast<int>(dynamic_cast<CVyxColor*>(GetDlgItem(kRotateColor))->GetColor()));
  for (int i = 0; i < 4; ++i) WriteSettingInt(kSection, kBoxNames[i], Checked(kBoxIds[i]) ? 1 : 0);
  RotateSettings settings;
  settings.angle = Value(kRotateAngle);
  settings.centerX = Value(kRotateCentreX);
  settings.centerY = Value(kRotateCentreY);
  settings.smooth = Checked(kRotateExtrapolations);
  settings.repeat = Checked(kRotateRepeat);
  dynamic_cast<CVyxColor*>(GetDlgItem(kRotateColor))->GetColorBytes(settings.background);
  // The undo snapshot is taken once the rotation has its memory: a refused one leaves no step behind.
  PictureRefusalWatch refusals;
  {
    const platform::BusyScope busy;
    // The original selection goes in here, since selectionCopy_ may have been resized to fit the
    // preview.
    RotatePicture(picture_, settings, selection_, platform::Ui().MainWindowProgress(), saveUndo_);
  }
  if (refusals.Refused()) {
    ShowOutOfMemory(refusals.Refused());
    EndDialog(2);
    return;
  }
  EndDialog(1);
}

void CRotateDlg::OnCommand(int id) {
  // The pane buttons get display_, so they work on the picture at preview size, not on picture_.
  if (RunPaneButton(kRotatePane, id, &display_)) return;
  switch (id) {
    case kRotateHelp: ShowDialogHelp(kHelp); break;
    case kRotateAbout: ShowAboutBox(); break;
    case kRotateApply: Apply(); break;
    case kRotateCancel:
    case kRotateX: EndDialog(2); break;
    case kRotateReset: Reset(); break;
    case kRotateRepeat:
      GetDlgItem(kRotateColor)->setEnabled(!Checked(kRotateRepeat));
      GetDlgItem(kRotateColorLabel)->setEnabled(!Checked(kRotateRepeat));
      RestartPreview();
      break;
    case kRotateEnablePreview: RestartPreview(); break;
    // Lock and Extrapolations need no restart: the first is read at the next drag step, the second
    // by Apply, and neither is passed to the worker.
    default: break;
  }
}

void CRotateDlg::OnValueChanged(QWidget* control) {
  if (ControlId(control) == kRotateColor) RestartPreview();
}
