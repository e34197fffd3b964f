/*
 * Runs a modal overlay on which the user picks a rectangle of an already captured screen, with a
 * panel of eight linked numbers on top. The tracker holds the current rectangle: mouse drags
 * change it directly, while panel edits pass through ApplyEdits into SetArea, which updates
 * tracker, panel and display together. Run prepares the bright and dimmed images, Start builds the
 * panel and loads the last rectangle, and closing with 1 copies the result out. Other ways of
 * closing count as 2 and leave the caller's rectangle alone.
 */
#include "modules/glimmet/capture_area_dlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "modframe/module_settings.h"
#include "modframe/number_edits.h"
#include "modules/glimmet/glimmet_cursors.h"
#include "vyx/picture_bitmap.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/window_text.h"

namespace {

constexpr int kNoId = -1;

// Lays out one label, edit and spin button side by side: with x 26 the label starts at 26, the
// edit at 60 and the spin button at 94, ending at 104, clear of the second column at 110.
#define AREA_NUMBER(label, x, y, edit, spin)                         \
  {kNoId, ControlKind::kText, label, x, y + 2, 34, 10, kStyleLeft},  \
  {edit, ControlKind::kEdit, "", x + 34, y, 34, 12},                 \
  {spin, ControlKind::kSpin, "", x + 68, y, 10, 12}

const DialogControl kPanelControls[] = {
    {kAreaX, ControlKind::kCaptionButton, "X", 4, 4, 16, 12},
    {kAreaCut, ControlKind::kSysButton, "Cut", 4, 22, 16, 14},
    {kAreaExit, ControlKind::kSysButton, "Exit", 4, 38, 16, 14},
    {kAreaHelp, ControlKind::kSysButton, "Help", 4, 54, 16, 14},
    {kAreaCursorLabel, ControlKind::kText, "Cursor Position", 26, 6, 60, 10, kStyleLeft},
    {kAreaCursor, ControlKind::kText, "", 90, 6, 80, 10, kStyleLeft},
    AREA_NUMBER("Left", 26, 20, kAreaLeft, kAreaLeftSpin),
    AREA_NUMBER("Top", 110, 20, kAreaTop, kAreaTopSpin),
    AREA_NUMBER("Right", 26, 34, kAreaRight, kAreaRightSpin),
    AREA_NUMBER("Bottom", 110, 34, kAreaBottom, kAreaBottomSpin),
    AREA_NUMBER("X Center", 26, 48, kAreaCentreX, kAreaCentreXSpin),
    AREA_NUMBER("Y Center", 110, 48, kAreaCentreY, kAreaCentreYSpin),
    AREA_NUMBER("Width", 26, 62, kAreaWidth, kAreaWidthSpin),
    AREA_NUMBER("Height", 110, 62, kAreaHeight, kAreaHeightSpin),
};
#undef AREA_NUMBER
const DialogTemplate kPanelTemplate{"Custom Area Coordinates", 196, 80, kDialogToolWindow, "MS Sans Serif", 8,
                                    kPanelControls};

constexpr int kEdgeEdits[] = {kAreaLeft, kAreaTop, kAreaRight, kAreaBottom};
constexpr int kCentreEdits[] = {kAreaCentreX, kAreaCentreY, kAreaWidth, kAreaHeight};

CVyxEdit* Edit(const CVyxWindow* panel, int id) { return static_cast<CVyxEdit*>(panel->GetDlgItem(id)); }

}  // namespace

// ---- The panel ----

CAreaCoordinatesDlg::CAreaCoordinatesDlg(CCaptureAreaDlg* overlay, int screenWidth, int screenHeight)
    : CModuleDialog(&kPanelTemplate, {0, 0, 0, kAreaHelp}, "glimmet.hlp", 8, "plug-ins/glimmet/type.htm"),
      overlay_(overlay), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

void CAreaCoordinatesDlg::OnInitDialog() {
  CModuleDialog::OnInitDialog();
  static_cast<CVyxSysButton*>(GetDlgItem(kAreaCut))->SetThemeKey(1013);
  static_cast<CVyxSysButton*>(GetDlgItem(kAreaExit))->SetThemeKey(1019);
  const int w = screenWidth_, h = screenHeight_;
  // Each row gives an edit, its spin button and its upper limit; on a screen 800 wide that is 798
  // for the left edge, 800 for the right and 799 for the centre.
  const int ranges[][3] = {{kAreaLeft, kAreaLeftSpin, w - 2},         {kAreaTop, kAreaTopSpin, h - 2},
                           {kAreaRight, kAreaRightSpin, w},           {kAreaBottom, kAreaBottomSpin, h},
                           {kAreaCentreX, kAreaCentreXSpin, w - 1},   {kAreaCentreY, kAreaCentreYSpin, h - 1},
                           {kAreaWidth, kAreaWidthSpin, w},           {kAreaHeight, kAreaHeightSpin, h}};
  ++writing_;
  for (const auto& range : ranges) BindNumberEdit(this, range[0], range[1], 0, range[2], 0);
  --writing_;
  for (int id : kEdgeEdits)
    connect(Edit(this, id), &QLineEdit::textChanged, this, [this] { ApplyEdits(true); });
  for (int id : kCentreEdits)
    connect(Edit(this, id), &QLineEdit::textChanged, this, [this] { ApplyEdits(false); });
}

void CAreaCoordinatesDlg::ShowArea(const CaptureArea& area) {
  const AreaNumbers n = NumbersOfArea(area);
  // Each SetInt can fire textChanged, and ApplyEdits would then read a mix of old and new numbers;
  // the raised counter makes it return at once.
  ++writing_;
  const int values[][2] = {{kAreaLeft, n.left},       {kAreaTop, n.top},         {kAreaRight, n.right},
                           {kAreaBottom, n.bottom},   {kAreaCentreX, n.centreX}, {kAreaCentreY, n.centreY},
                           {kAreaWidth, n.width},     {kAreaHeight, n.height}};
  for (const auto& value : values) Edit(this, value[0])->SetInt(value[1]);
  --writing_;
}

void CAreaCoordinatesDlg::ShowCursorPos(int x, int y) {
  SetWindowText(GetDlgItem(kAreaCursor), QString::asprintf("( %3d, %3d )", x, y));
}

// Four fields are the input and all eight are rewritten from the result. On a screen 800 wide, a
// centre of 400 with width 101 gives edges 350 and 450, because the half is 50, so the width field
// then reads 100.
void CAreaCoordinatesDlg::ApplyEdits(bool fromEdges) {
  if (writing_) return;
  auto value = [this](int id) { return Edit(this, id)->GetInt(); };
  const CaptureArea area =
      fromEdges ? ClampArea({value(kAreaLeft), value(kAreaTop), value(kAreaRight), value(kAreaBottom)}, screenWidth_,
                            screenHeight_)
                : AreaFromCentre(value(kAreaCentreX), value(kAreaCentreY), value(kAreaWidth), value(kAreaHeight),
                                 screenWidth_, screenHeight_);
  ShowArea(area);
  overlay_->SetArea(area);
}

void CAreaCoordinatesDlg::OnCommand(int id) {
  if (id == kAreaCut) return overlay_->Finish(1);
  if (id == kAreaExit || id == kAreaX) return overlay_->Finish(2);
  CModuleDialog::OnCommand(id);
}

void CAreaCoordinatesDlg::keyPressEvent(QKeyEvent* event) {
  // Enter accepts the rectangle and Esc cancels, as on the overlay; other keys edit the numbers.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return overlay_->Finish(1);
  if (event->key() == Qt::Key_Escape) return overlay_->Finish(2);
  CModuleDialog::keyPressEvent(event);
}

// ---- The overlay ----

int AreaCursorId(int handle) {
  // Opposite corners share a diagonal. The table follows the handle order and must have an entry
  // for each value up to kHandleMove; a negative handle gives 0.
  static constexpr int kIds[] = {kAreaFallingDiagonalCursor, kAreaRisingDiagonalCursor, kAreaFallingDiagonalCursor,
                                 kAreaRisingDiagonalCursor,  kAreaUpDownCursor,         kAreaLeftRightCursor,
                                 kAreaUpDownCursor,          kAreaLeftRightCursor,      kAreaMoveCursor};
  return handle >= 0 && handle <= kHandleMove ? kIds[handle] : 0;
}

CCaptureAreaDlg::CCaptureAreaDlg() : QDialog(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // paintEvent covers the whole surface, so Qt need not clear it first. Mouse tracking delivers
  // moves with no button held, which the cursor shape and the position display depend on.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

CCaptureAreaDlg::~CCaptureAreaDlg() = default;

int CCaptureAreaDlg::Run(const CPicture& screen, CaptureArea* area) {
  // Only the pointer is kept, so the picture must outlive the run.
  screen_ = &screen;
  dimmed_.reset(BuildDimmedCopy(screen));
  if (dimmed_ == nullptr || !PictureToBitmap(&screen, &screenImage_) || !PictureToBitmap(dimmed_.get(), &dimmedImage_))
    return 2;
  setGeometry(0, 0, screen.GetWidth(), screen.GetHeight());
  Start();
  // Shown by exec, so that it is the modal window: one shown before would leave the input blocked by the
  // capture window below it.
  setWindowState(windowState() | Qt::WindowFullScreen);
  // Qt's own rejection ends exec with 0, so everything but 1 is folded into 2.
  const int result = exec() == 1 ? 1 : 2;
  if (result == 1) *area = Area();
  panel_.reset();
  dimmed_.reset();
  screenImage_ = dimmedImage_ = QImage();
  return result;
}

void CCaptureAreaDlg::Start() {
  const int w = screen_->GetWidth(), h = screen_->GetHeight();
  panel_ = std::make_unique<CAreaCoordinatesDlg>(this, w, h);
  // Turned into a plain child, the panel lies inside the overlay rather than in a window of its
  // own. setParent hides a widget, so show has to come after it.
  panel_->setParent(this, Qt::Widget);
  panel_->show();
  panel_->move(w - panel_->width(), h - panel_->height());
  const CaptureArea first = DefaultCaptureArea(w, h);
  CaptureArea area;
  area.left = ReadModuleSettingInt(nullptr, "CustomLeft", first.left);
  area.top = ReadModuleSettingInt(nullptr, "CustomTop", first.top);
  // The fallback for the right edge builds on the left edge just read, not on the default one: at
  // width 800, a stored left of 100 without a stored right gives 500.
  area.right = ReadModuleSettingInt(nullptr, "CustomRight", area.left + w / 2);
  area.bottom = ReadModuleSettingInt(nullptr, "CustomBottom", area.top + h / 2);
  SetArea(area);
}

void CCaptureAreaDlg::SetArea(const CaptureArea& area) {
  tracker_.SetRect(area.left, area.top, area.right, area.bottom);
  if (panel_) panel_->ShowArea(area);
  update();
}

CaptureArea CCaptureAreaDlg::Area() const {
  return {tracker_.Left(), tracker_.Top(), tracker_.Right(), tracker_.Bottom()};
}

void CCaptureAreaDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inside = QRect(QPoint(std::min(tracker_.Left(), tracker_.Right()), std::min(tracker_.Top(), tracker_.Bottom())),
                             QPoint(std::max(tracker_.Left(), tracker_.Right()), std::max(tracker_.Top(), tracker_.Bottom())));
  // Order matters: the dimmed screen goes down first, the bright part covers it inside the
  // rectangle, and the tracker's marks lie on top.
  painter.drawImage(0, 0, dimmedImage_);
  painter.drawImage(inside, screenImage_, inside);
  tracker_.Draw(painter, true);
}

void CCaptureAreaDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // Saved before tracking starts, since a rubber band overwrites the rectangle that an empty band
  // must bring back.
  before_ = Area();
  if (!tracker_.Track(at.x(), at.y())) tracker_.TrackRubberBand(at.x(), at.y());
}

void CCaptureAreaDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (panel_) panel_->ShowCursorPos(at.x(), at.y());
  if (tracker_.IsTracking()) {
    tracker_.TrackTo(at.x(), at.y());
    if (panel_) {
      // Only the copy for the panel is put in order; the tracker keeps its sides as they are, so
      // the drag continues undisturbed.
      CaptureArea shown = Area();
      if (shown.left > shown.right) std::swap(shown.left, shown.right);
      if (shown.top > shown.bottom) std::swap(shown.top, shown.bottom);
      panel_->ShowArea(shown);
    }
    update();
    return;
  }
  const int id = AreaCursorId(tracker_.HitTest(at.x(), at.y()));
  setCursor(id == 0 ? QCursor(Qt::CrossCursor)
                    : EmbeddedCursor(GlimmetCursorResources(), id).value_or(QCursor(Qt::CrossCursor)));
}

void CCaptureAreaDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !tracker_.IsTracking()) return;
  const bool band = tracker_.IsRubberBand();
  tracker_.EndTrack();
  const CaptureArea area = Area();
  // A rubber band that drew no rectangle leaves the one there was.
  SetArea(band && (area.left == area.right || area.top == area.bottom) ? before_ : area);
}

void CCaptureAreaDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Qt has already sent the first click of the pair through press and release. A resize handle is
  // not kHandleMove, so a double click on one cancels.
  done(tracker_.HitTest(at.x(), at.y()) == kHandleMove ? 1 : 2);
}

void CCaptureAreaDlg::keyPressEvent(QKeyEvent* event) {
  // Modifier keys arrive here as key presses too, so Shift alone closes the overlay with 2.
  done(event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? 1 : 2);
}
