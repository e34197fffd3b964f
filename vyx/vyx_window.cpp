/*
 * Builds a frameless dialog on its first show and paints its whole face itself. setVisible runs
 * Create, which makes the template's controls and calls OnInitDialog; that grows the window for
 * the caption, moves the controls down, makes room for them and then records their frames.
 * Painting reads those frames, the panels and the caption bar, and takes its texture and two edge
 * colours from one look shared by the windows. Mouse presses on the caption start either a system
 * move or a drag handled here, which can snap. The order in set-up matters because recorded frames
 * do not follow a control that moves later.
 */
#include "vyx/vyx_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "picture/options.h"
#include "vyx/caption_bar.h"
#include "vyx/control_room.h"
#include "vyx/float_panel.h"
#include "vyx/picture_bitmap.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/theme_client.h"
#include "vyx/window_placement.h"
#include "vyx/window_text.h"
#include "vyx/zoom_animation.h"

namespace {

// The texture stays empty when the theme has no face picture; DrawTiles then falls back to a plain
// fill.
struct ThemeLook {
  CPicture texture;
  QColor light;
  QColor dark;
  bool computed = false;
};

// A function-local static is built on first use, so the look does not depend on the order in which
// globals are initialised.
ThemeLook& Look() {
  static ThemeLook look;
  return look;
}

constexpr int kThemeFaceKey = 100;

}  // namespace

// Fills the shared look once; a non-zero force rebuilds it. The mixing below works in place, so it
// needs the fresh copy that CopyThemePicture makes: mixing an already mixed texture would pull it
// further towards the button face.
void InitThemeColors(int force) {
  ThemeLook& look = Look();
  if (look.computed && !force) return;
  const QColor face = GetSysColor(SysColor::kButtonFace);
  // Blue, green, red: the order of the bytes in a picture row.
  const int b[3] = {face.blue(), face.green(), face.red()};
  int64_t sum[3] = {0, 0, 0};
  int64_t count = 0;
  if (CopyThemePicture(kThemeFaceKey, &look.texture)) {
    for (int y = 0; y < look.texture.GetHeight(); ++y) {
      uint8_t* row = look.texture.GetRow(y);
      for (int x = 0; x < look.texture.GetWidth(); ++x, row += 3)
        for (int c = 0; c < 3; ++c) {
          // Half picture, half face: a byte of 100 over a face value of 200 becomes 150. The sum
          // takes the mixed value, so the mean below describes the texture as it is shown.
          row[c] = static_cast<uint8_t>((row[c] + b[c]) / 2);
          sum[c] += row[c];
        }
      count += look.texture.GetWidth();
    }
  }
  // Without a face picture the look is the plain button face.
  const int m[3] = {count ? static_cast<int>(sum[0] / count) : b[0], count ? static_cast<int>(sum[1] / count) : b[1],
                    count ? static_cast<int>(sum[2] / count) : b[2]};
  // Half as bright again, capped, and half as bright: a mean of 120 gives 180 and 60, while 200
  // would give 300 and is held at 255.
  look.light = QColor(std::min(255, m[2] + m[2] / 2), std::min(255, m[1] + m[1] / 2), std::min(255, m[0] + m[0] / 2));
  look.dark = QColor(m[2] / 2, m[1] / 2, m[0] / 2);
  look.computed = true;
}

// These three read the look as it stands and do not build it, so InitThemeColors has to run first;
// the window constructor sees to that.
const CPicture& ThemeTexture() { return Look().texture; }
QColor ThemeLightColor() { return Look().light; }
QColor ThemeDarkColor() { return Look().dark; }

void Draw3dRect(QPainter& painter, const WinRect& r, const QColor& topLeft, const QColor& bottomRight) {
  const int cx = r.Width();
  const int cy = r.Height();
  if (cx <= 0 || cy <= 0) return;
  // The first two lines stop one pixel short of the far corners. With a width of 10 at left 0, the
  // top line covers 0 to 8 and the right column takes 9.
  painter.fillRect(QRect(r.left, r.top, cx - 1, 1), topLeft);
  painter.fillRect(QRect(r.left, r.top, 1, cy - 1), topLeft);
  painter.fillRect(QRect(r.left + cx - 1, r.top, 1, cy), bottomRight);
  painter.fillRect(QRect(r.left, r.top + cy - 1, cx, 1), bottomRight);
}

// Makes no controls yet: the template is kept by pointer and read in Create, so it must outlive
// the first show. Building is left until then because Create calls the virtual OnInitDialog, which
// would not reach a derived class from here.
CVyxWindow::CVyxWindow(const DialogTemplate* dialogTemplate, QWidget* parent, ControlFactory factory)
    : QDialog(parent), template_(dialogTemplate), factory_(std::move(factory)) {
  toolWindow_ = dialogTemplate != nullptr && (dialogTemplate->style & kDialogToolWindow);
  setWindowFlags((toolWindow_ ? Qt::Tool : Qt::Dialog) | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  if (dialogTemplate != nullptr) setWindowTitle(QString::fromUtf8(dialogTemplate->title));
  caption_ = std::make_unique<CVyxCaptionBar>(this);
  InitThemeColors(0);
  SetOwner(this);
}

CVyxWindow::~CVyxWindow() {
  // Panels go before the caption bar, while the base class and its child widgets still exist. Left
  // to member destruction, caption_ would go first, as it is declared after panels_.
  panels_.clear();
  caption_.reset();
  SetOwner(nullptr);
}

void CVyxWindow::setVisible(bool visible) {
  if (visible && !created_) {
    // Marks the span in which a call to done means that set-up gave up, so that done can note it
    // for the check below.
    settingUp_ = true;
    Create();
    settingUp_ = false;
  }
  // The closing animation needs a window that is still on the screen, so it runs before the
  // hiding.
  if (!visible && isVisible()) ZoomWindowClose(this, 10);
  QDialog::setVisible(visible);
  // Its set-up ended it (it could not make what it shows): the showing above undid the hiding, so it ends
  // again once its loop runs, and no control of it is used meanwhile.
  if (visible && endedInSetUp_) {
    endedInSetUp_ = false;
    setEnabled(false);
    // The result is captured now and the call is queued, so it runs from the event loop rather
    // than inside this show. With this as context, Qt drops the call if the window is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this, ended = result()] { done(ended); }, Qt::QueuedConnection);
  }
}

void CVyxWindow::done(int result) {
  if (settingUp_) endedInSetUp_ = true;
  QDialog::done(result);
}

void CVyxWindow::Create() {
  // Set before anything is built, so that a show or a SetTitle during set-up does not start a
  // second build.
  created_ = true;
  if (template_ != nullptr) {
    const QSize size = BuildDialogControls(this, *template_, factory_);
    resize(size);
    for (QWidget* child : findChildren<QWidget*>())
      if (qobject_cast<QAbstractButton*>(child) != nullptr && child->property(kControlIdProperty).isValid()) {
        auto* button = qobject_cast<QAbstractButton*>(child);
        const int id = ControlId(child);
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
      }
    // Centred over the parent window, or on the screen, and on the screen either way.
    const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect area = over != nullptr ? over->frameGeometry()
                       : QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                       : QRect(0, 0, 800, 600);
    // In the 800 by 600 fallback the centre is 399, 299, so a 200 by 100 window starts at 299,
    // 249. A window embedded in another widget skips the screen check, since its position is
    // relative to its parent.
    const QRect centred(area.center() - QPoint(width() / 2, height() / 2), size);
    move(isWindow() ? KeptWithin(centred, AvailableAreaAt(centred)).topLeft() : centred.topLeft());
  }
  OnInitDialog();
  // The window's own set-up may have resized controls (a themed button takes its picture's size).
  MakeRoomForControls();
}

void CVyxWindow::OnInitDialog() {
  caption_->Update();
  WinRect caption;
  caption_->GetRects(&caption, nullptr);
  // The window grows about its middle: a caption 20 pixels high gives a growth of 26, and the top
  // moves up by 13.
  const int growth = caption.Height() + 6;
  GrowTo({x(), y() - growth / 2, width(), height() + growth});

  childIds_.clear();
  controlsById_.clear();
  std::vector<QWidget*> controls;
  for (QWidget* child : findChildren<QWidget*>()) {
    if (!child->property(kControlIdProperty).isValid()) continue;
    childIds_.push_back(ControlId(child));
    // emplace keeps the first control when an id occurs twice, while childIds_ lists both.
    controlsById_.emplace(childIds_.back(), child);
    controls.push_back(child);
  }
  for (QWidget* control : controls)
    if (control->parentWidget() == this) control->move(control->x(), control->y() + growth);
  // Has to come before the framing loop: while framed_ is empty this may still shift controls,
  // afterwards it may not.
  MakeRoomForControls();
  for (QWidget* control : controls) {
    // A control hidden at this point gets no frame, and showing it later does not add one.
    if (control->parentWidget() != this || control->isHidden()) continue;
    const auto kind = static_cast<FrameKind>(control->property(kFrameKindProperty).toInt());
    if (kind == FrameKind::kSunken)
      AddFramedControl(control, 1);
    else if (kind == FrameKind::kCaptionButton)
      caption_->AddButton(control);
    else if (auto* group = dynamic_cast<CVyxGroupBox*>(control); group != nullptr && kind == FrameKind::kGroupTitle)
      group->LayoutTitle();
  }
  // Run again because caption buttons may have joined the bar since the first call.
  caption_->Update();
  caption_->SetActive(1, 1);
}

QWidget* CVyxWindow::GetDlgItem(int id) const {
  if (const auto known = controlsById_.find(id); known != controlsById_.end()) {
    QWidget* control = known->second;
    // The remembered control may have been deleted, which clears the QPointer, given another id,
    // or moved out to another window. In those cases, and before the map is filled, the search
    // below decides.
    if (control != nullptr && ControlId(control) == id && isAncestorOf(control)) return control;
  }
  return FindControl(this, id);
}

void CVyxWindow::MakeRoomForControls() {
  const std::vector<QWidget*> controls = TemplateControls(this, false);
  std::vector<QRect> outlines;
  // Hidden controls, and controls the template leaves at the left edge, are placed by the window's own
  // code: they move along but claim no room.
  for (const QWidget* control : controls) {
    if (control->isHidden() || control->x() <= 0 || control->width() <= 0 || control->height() <= 0) continue;
    // A framed control was shrunk inside its frame, so the frame is the outline that needs the
    // room.
    const auto framed = std::find_if(framed_.begin(), framed_.end(), [control](const FramedControl& f) { return f.control == control; });
    outlines.push_back(framed != framed_.end() ? framed->frame.ToQRect() : control->geometry());
  }
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  const int tallest = shownOn != nullptr ? shownOn->availableGeometry().height() : height();
  ControlRoom room = RoomForControls(outlines, size(), toolWindow_, SideTitleWidth(this), tallest);
  // Once the controls are framed they keep their places: the window only grows.
  if (!framed_.empty() || !panels_.empty()) {
    // The growth includes the space the shift would have used. With wider 25 and shift 10, the
    // window grows by 15 and the controls stay where they are.
    room.wider -= room.shift;
    room.taller -= room.down;
    room.shift = room.down = 0;
  }
  if (room.wider == 0 && room.taller == 0) return;
  // Hidden controls and those at the left edge move too, which keeps their places relative to the
  // others.
  for (QWidget* control : controls) control->move(control->x() + room.shift, control->y() + room.down);
  GrowTo({x() - room.wider / 2, y() - room.taller / 2, width() + room.wider, height() + room.taller});
  caption_->Update();
  caption_->Refresh();
}

void CVyxWindow::GrowTo(const QRect& grown) {
  // A window on the screen stays on it as it grows about its middle.
  setGeometry(isWindow() ? GrownWithin(geometry(), grown, AvailableAreaAt(geometry())) : grown);
}

void CVyxWindow::SetTitle(const QString& text) {
  setWindowTitle(text);
  // The side band grows to hold a longer title.
  if (created_) MakeRoomForControls();
  caption_->Refresh();
  InvalidateCaption();
}

// With shrink set, the frame takes over the control's rectangle and the control gives way by two
// pixels on each side: one at 10, 10 sized 100 by 20 ends at 12, 12 sized 96 by 16. Otherwise the
// control stays and the frame goes around it. Returns the index in framed_. Painting dereferences
// the stored pointer, so the control must live as long as its entry.
int CVyxWindow::AddFramedControl(QWidget* control, int shrink) {
  WinRect frame = WinRect::FromQRect(control->geometry());
  if (shrink) {
    control->setGeometry(frame.left + 2, frame.top + 2, frame.Width() - 4, frame.Height() - 4);
  } else {
    frame = {frame.left - 2, frame.top - 2, frame.right + 1, frame.bottom + 2};
  }
  if (control->property(kTextToolTipProperty).toBool()) control->setToolTip(WindowText(control).left(kMaxWindowText));
  framed_.push_back({control, frame});
  return static_cast<int>(framed_.size()) - 1;
}

int CVyxWindow::AddCaptionControl(QWidget* control, int shrink) {
  (void)shrink;
  control->setToolTip(WindowText(control).left(kMaxWindowText));
  return 0;
}

// Null when the panel cannot be created. The window owns the panel, and the returned pointer stays
// valid as panels_ grows, because the vector moves the unique_ptrs and not the panels. Having a
// panel also stops MakeRoomForControls from shifting controls.
CVyxFloatPanel* CVyxWindow::AddPanel(QWidget* control, const QString& title) {
  auto panel = std::make_unique<CVyxFloatPanel>();
  if (!panel->Create(control, title, false)) return nullptr;
  panels_.push_back(std::move(panel));
  return panels_.back().get();
}

void CVyxWindow::ShowControl(QWidget* control, bool show) {
  // isHidden reflects what was asked of the control itself, so the comparison also holds while the
  // window is not shown.
  if (control == nullptr || show == !control->isHidden()) return;
  control->setVisible(show);
  // The two extra pixels cover the frame around the control, which is painted only while the
  // control is shown.
  update(control->geometry().adjusted(-2, -2, 2, 2));
}

WinRect CVyxWindow::GetContentRect(int inner) const {
  if (inner) {
    WinRect r = caption_->GetInnerRect();
    // Clears the two raised rings that DrawBackground puts here. Its outline ends one pixel before
    // the inner rectangle on the right and bottom, so an inner right of 200 becomes 199 and, after
    // two rings, 197.
    return {r.left + 2, r.top + 2, r.right - 3, r.bottom - 3};
  }
  return {1, 1, width(), height()};
}

void CVyxWindow::InvalidateCaption() {
  WinRect caption;
  WinRect side;
  caption_->GetRects(&caption, &side);
  update(caption.ToQRect());
  update(side.ToQRect());
}

namespace {

// Offsets are a child's negated position, which keeps the pattern continuous across the child's
// edge: for a child at 50, 60 the first tile starts at -50, -60, so tile pixel 50, 60 lands in its
// corner. Covering the window's full size from there reaches the child's far edges.
void DrawTiles(QPainter& painter, const QSize& client, int dx, int dy) {
  const CPicture& texture = ThemeTexture();
  if (!texture.HasPixels()) {
    painter.fillRect(QRect(QPoint(0, 0), client), GetSysColor(SysColor::kButtonFace));
    return;
  }
  QImage tile;
  PictureToBitmap(&texture, &tile);
  const int w = tile.width();
  const int h = tile.height();
  for (int y = 0; y < client.height(); y += h)
    for (int x = 0; x < client.width(); x += w) painter.drawImage(dx + x, dy + y, tile);
}

}  // namespace

void CVyxWindow::DrawBackground(QPainter& painter, int dx, int dy) {
  const QSize client = size();
  // Tiles alone are drawn when both offsets are non-zero. If either is 0, as in paintEvent or for
  // a child at the left edge, the full face is drawn, with its frames and caption at unshifted
  // window coordinates.
  if (dx != 0 && dy != 0) {
    DrawTiles(painter, client, dx, dy);
    return;
  }
  painter.save();
  // What is finished is cut out of this region step by step, so that the texture does not paint
  // over the frames and the caption bands.
  QRegion clip(rect());
  const QColor light = ThemeLightColor();
  const QColor dark = ThemeDarkColor();
  for (const FramedControl& framed : framed_) {
    if (framed.control->isHidden()) continue;
    // Dark above and light below makes the frame look sunken; the content outline further down
    // swaps the two and looks raised.
    Draw3dRect(painter, framed.frame, dark, light);
    Draw3dRect(painter, framed.frame.Inflated(-1, -1), dark, light);
    clip -= framed.frame.ToQRect();
  }
  painter.setClipRegion(clip);
  caption_->Draw(painter);
  WinRect caption;
  WinRect side;
  caption_->GetRects(&caption, &side);
  clip -= caption.ToQRect();
  clip -= side.ToQRect();
  painter.setClipRegion(clip);
  DrawTiles(painter, client, dx, dy);

  const WinRect inner = caption_->GetInnerRect();
  const WinRect content{inner.left, inner.top, inner.right - 1, inner.bottom - 1};
  Draw3dRect(painter, content, light, dark);
  Draw3dRect(painter, content.Inflated(-1, -1), light, dark);

  for (const auto& panel : panels_) {
    DrawPanelBorder(painter, *panel, 0);
    DrawPanelBorder(painter, *panel, 1);
  }
  // The caption, its edges and the black outline lie in parts the region excludes, so clipping has
  // to end before they are drawn.
  painter.setClipping(false);

  caption_->Draw(painter);
  // The raised edge of the L: light along the client's top and left, dark along its inner edges.
  const int w = client.width();
  const int h = client.height();
  painter.fillRect(QRect(1, 1, w - 2, 2), light);
  painter.fillRect(QRect(1, 1, 2, h - 2), light);
  painter.fillRect(QRect(side.right, caption.bottom, 2, side.bottom - caption.bottom), dark);
  painter.fillRect(QRect(side.right, caption.bottom, caption.right - side.right, 2), dark);
  painter.fillRect(QRect(caption.right, 1, 2, caption.bottom + 1), dark);
  painter.fillRect(QRect(1, side.bottom, side.right + 1, 2), dark);

  Draw3dRect(painter, WinRect{0, 0, w, h}, Qt::black, Qt::black);
  painter.restore();
}

// Draws one of two nested rings around a docked panel whose outline has six points: the corners
// p0, p3, p4 and p5, and a stretch p1 to p2 on the top side that takes the other colour. Nothing
// is drawn when the panel is not docked or its twin is hidden.
void CVyxWindow::DrawPanelBorder(QPainter& painter, const CVyxFloatPanel& panel, int ring) {
  const CVyxFloatPanel* twin = panel.DockedTwin();
  if (twin == nullptr || twin->isHidden() || twin->Outline().size() != 6) return;
  const QPoint o = twin->geometry().topLeft();
  const std::vector<QPoint>& p = twin->Outline();
  // Ring 0 gives d = 1 and moves p0 by -1, -1 and p4 by 0, 0; ring 1 gives d = 2 and moves them by
  // -2, -2 and 1, 1.
  const int d = ring + 1;
  const QPoint p0 = o + p[0] + QPoint(-d, -d), p1 = o + p[1] + QPoint(0, -d), p2 = o + p[2] + QPoint(d / 2, -d),
               p3 = o + p[3] + QPoint(d - 1, -d), p4 = o + p[4] + QPoint(d - 1, d - 1), p5 = o + p[5] + QPoint(-d, d - 1);
  const QColor light = ThemeLightColor();
  const QColor dark = ThemeDarkColor();
  painter.setPen(dark);
  painter.drawLine(p0, p1);
  painter.drawLine(p2, p3);
  painter.drawLine(p5, p0);
  painter.setPen(light);
  painter.drawLine(p1, p2);
  painter.drawLine(p3, p4);
  painter.drawLine(p4, p5);
}

void CVyxWindow::DrawChildBackground(QPainter& painter, QWidget* child) {
  if (child == nullptr) return;
  // mapTo adds up the positions of nested parents, so the child may sit at any depth but must be
  // inside this window.
  const QPoint at = child->mapTo(this, QPoint(0, 0));
  DrawBackground(painter, -at.x(), -at.y());
}

void CVyxWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawBackground(painter, 0, 0);
}

void CVyxWindow::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc never close a Vyx window: windows close through their own buttons.
  switch (event->key()) {
    // QDialog would reject on Escape and click the default button on Enter. Accepting the event
    // also keeps it from travelling on to a parent.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return;
    default: QDialog::keyPressEvent(event);
  }
}

int CVyxWindow::HitTest(QPoint point) const {
  WinRect caption;
  WinRect side;
  caption_->GetRects(&caption, &side);
  if (caption.Contains(point.x(), point.y()) || side.Contains(point.x(), point.y())) return kHitCaption;
  return kHitClient;
}

void CVyxWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || HitTest(event->position().toPoint()) != kHitCaption)
    return QDialog::mousePressEvent(event);
  SetHitTestCursor(this, kHitCaption, kButtonDownMessage, event->globalPosition().toPoint());
  // Decided once per drag. Snapping has to adjust each position, which a system move does not
  // allow, so the system is asked only when snapping is off; if it declines, the drag is handled
  // here as well.
  dragSnaps_ = AppliedWindowOptions.panelDocking != 0 && snapping_ != 0;
  if (!dragSnaps_ && windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  dragging_ = true;
  dragWindowStart_ = frameGeometry().topLeft();
  dragCursorStart_ = event->globalPosition().toPoint();
  // Keeps move events coming when the cursor outruns the window; mouseReleaseEvent gives the mouse
  // back.
  grabMouse();
}

void CVyxWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint cursor = event->globalPosition().toPoint();
  if (!dragging_) {
    if (HitTest(event->position().toPoint()) == kHitCaption)
      SetHitTestCursor(this, kHitCaption, kMouseMoveMessage, cursor);
    else
      unsetCursor();
    return QDialog::mouseMoveEvent(event);
  }
  // Measured from the start of the drag, not from the last position, so a snap does not add up and
  // the window comes free once the cursor has moved far enough. From 100, 100, a cursor moved by
  // 30, 20 asks for 130, 120.
  const QPoint topLeft = dragWindowStart_ + (cursor - dragCursorStart_);
  WinRect next{topLeft.x(), topLeft.y(), topLeft.x() + frameGeometry().width(), topLeft.y() + frameGeometry().height()};
  if (dragSnaps_) SnapRect(this, &next, AppliedWindowOptions.dockingThreshold);
  move(next.left, next.top);
}

void CVyxWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    dragging_ = false;
    releaseMouse();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

void CVyxWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isVisible()) {
    active_ = isActiveWindow() ? 1 : 0;
    if (caption_->SetActive(active_, 0)) InvalidateCaption();
  } else if (event->type() == QEvent::PaletteChange) {
    for (int id : childIds_)
      if (QWidget* control = GetDlgItem(id)) control->update();
    update();
  }
  QDialog::changeEvent(event);
}

void CVyxWindow::showEvent(QShowEvent* event) {
  ZoomWindowOpen(this, 10, true);
  // Set here because changeEvent ignores activation changes while the window is not visible.
  active_ = 1;
  if (caption_->SetActive(1, 0)) InvalidateCaption();
  QDialog::showEvent(event);
}
