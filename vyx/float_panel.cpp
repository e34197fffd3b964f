/*
 * Runs a captioned panel as two widgets that pass one control between them, and snaps dragged
 * rectangles to registered windows and areas. The popup twin creates and owns the docked twin;
 * SetDocked() reparents the control, shows the twin that receives it and hides the other. Layout()
 * derives the outline, window mask, control place and hit zones from the current size, and
 * painting and hit testing read those results, so it has to run after each change of size or
 * docking state. A press on a floating panel's frame starts tracking, mouse moves reshape the
 * window, and the release ends it.
 */
#include "vyx/float_panel.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <cstdlib>

#include "vyx/system_fonts.h"
#include "vyx/system_look.h"

namespace {

constexpr int kTabHeight = kSmallCaptionHeight;

Qt::CursorShape SizingCursor(int hit) {
  switch (hit) {
    case kHitLeft:
    case kHitRight: return Qt::SizeHorCursor;
    case kHitTop:
    case kHitBottom: return Qt::SizeVerCursor;
    case kHitTopLeft:
    case kHitBottomRight: return Qt::SizeFDiagCursor;
    case kHitTopRight:
    case kHitBottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

CVyxFloatPanel::CVyxFloatPanel() = default;

CVyxFloatPanel::~CVyxFloatPanel() { Reset(); }

void CVyxFloatPanel::Reset() {
  // Give the control back to its window before Qt would delete it with this panel.
  if (control_ != nullptr && parent_ != nullptr && (control_->parentWidget() == this ||
                                                    (dockedTwin_ != nullptr && dockedTwin_ != this &&
                                                     control_->parentWidget() == dockedTwin_))) {
    // Read before setParent(), which hides a widget.
    const bool shown = !control_->isHidden();
    // The docked twin's start rectangle is in the window's coordinates, as needed here; the
    // popup's is in screen coordinates.
    const WinRect place = dockedTwin_ != nullptr ? dockedTwin_->startRect_ : startRect_;
    control_->setParent(parent_);
    control_->setGeometry(place.ToQRect());
    control_->setVisible(shown);
  }
  titlePainter_.reset();
  outline_.clear();
  ownedDockedTwin_.reset();
}

// For a popup the control changes hands three times: the nested Create() gives it to the docked
// twin, the popup then takes it, and the closing SetDocked(true) hands it back to the docked twin.
// The parent and the screen place are therefore read first, while the control still sits in its
// window.
bool CVyxFloatPanel::Create(QWidget* control, const QString& title, bool dockedTwin) {
  if (control == nullptr || control->parentWidget() == nullptr) return false;
  docked_ = dockedTwin;
  isDockedTwin_ = dockedTwin;
  parent_ = control->parentWidget();
  control_ = control;
  const QRect screen(control->mapToGlobal(QPoint(0, 0)), control->size());
  QRect place;
  if (dockedTwin) {
    setParent(parent_);
    place = control->geometry();
    dockedTwin_ = this;
  } else {
    setParent(parent_->window(), Qt::Tool | Qt::FramelessWindowHint);
    place = screen;
    ownedDockedTwin_ = std::make_unique<CVyxFloatPanel>();
    ownedDockedTwin_->Create(control, title, true);
    dockedTwin_ = ownedDockedTwin_.get();
    dockedTwin_->popupTwin_ = this;
    popupTwin_ = this;
  }
  startRect_ = WinRect::FromQRect(place);
  // paintEvent() fills the whole rectangle, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(place);
  control->setParent(this);
  control->show();

  titlePainter_ = std::make_unique<CVyxLabel>(nullptr, 0);
  titlePainter_->SetTextColor(GetSysColor(SysColor::kCaptionText), false);
  titlePainter_->SetFormat(0, false);
  titlePainter_->SetFont(&SmallCaptionFont());
  titlePainter_->SetText(title, false);
  titlePainter_->SetParent(this);

  if (!dockedTwin) SetDocked(true);
  Layout();
  if (dockedTwin) show();
  return true;
}

void CVyxFloatPanel::Layout() {
  // The tab is as wide as its title needs, so nothing can be laid out until Create() has made the
  // title painter.
  if (titlePainter_ == nullptr) return;
  const int R = width();
  const int B = height();
  titlePainter_->SetWordBreak(false);
  WinRect text;
  titlePainter_->CalcTextRect(&text);
  // Here a is the tab height and c the tab width. If a were 16 and the title 60 pixels wide, c
  // would be 80, and the slant would run from (80, 0) down to (96, 16), where the body's top edge
  // begins.
  const int a = kTabHeight;
  const int c = text.Width() + a + 4;
  tabWidth_ = c;
  outline_ = {QPoint(0, 0), QPoint(c, 0), QPoint(c + a, a), QPoint(R, a), QPoint(R, B), QPoint(0, B)};
  // The mask cuts away the corner right of the tab, so the widget neither paints nor takes the
  // mouse there.
  setMask(QRegion(QPolygon(QList<QPoint>(outline_.begin(), outline_.end()))));

  left_ = {0, 0, 3, B};
  right_ = {R - 3, a, R, B};
  bottom_ = {0, B - 3, R, B};
  tabTop_ = {0, 0, c, 3};
  bodyTop_ = {c + a, a, R, a + 3};
  slant_ = {c, 0, c + a, a};

  // A docked panel leaves a 1-pixel frame round the control, a floating one 3 pixels for its
  // bevel. Both twins run this code, each with its own docked_ flag.
  body_ = docked_ ? WinRect{1, a + 1, R - 1, B - 1} : WinRect{3, a + 3, R - 3, B - 3};
  if (control_ != nullptr && control_->parentWidget() == this) control_->setGeometry(body_.ToQRect());
  title_ = docked_ ? WinRect{1, 1, c - 1, body_.top - 1} : WinRect{4, 4, c - 1, body_.top - 1};
  WinRect label = title_;
  label.left += 4;
  titlePainter_->SetRect(label);

  // The edge strips deepen from 3 to 5 pixels to be easier to grab. They now overlap the title by
  // a pixel when floating, which HitTest() settles by asking for the title first.
  left_.right = 5;
  tabTop_.bottom += 2;
  bodyTop_.bottom += 2;
  right_.left = R - 5;
  bottom_.top = B - 5;
}

// Acts on two calls: false on the docked twin and true on the popup. Other combinations fall
// through without effect. Both flags change together so that either twin can answer IsDocked(),
// and each branch shows the control again because reparenting hid it.
void CVyxFloatPanel::SetDocked(bool docked) {
  CVyxFloatPanel* popup = popupTwin_;
  CVyxFloatPanel* twin = dockedTwin_;
  if (popup == nullptr || twin == nullptr || control_ == nullptr) return;
  if (this == twin && !docked) {
    popup->docked_ = false;
    twin->docked_ = false;
    const QRect screen(twin->mapToGlobal(QPoint(0, 0)), twin->size());
    control_->setParent(popup);
    popup->setGeometry(screen);
    popup->show();
    control_->show();
    popup->Layout();
    popup->update();
    twin->hide();
    const QPoint cursor = QCursor::pos();
    // The popup now covers the same screen place, so the docked twin's zones still tell which part
    // lies under the cursor. A hit inside the body counts as the caption, and the popup grabs the
    // mouse, so the press that tore the panel off goes on as a drag.
    const int hit = HitTest(mapFromGlobal(cursor));
    popup->BeginTrack(hit == kHitClient ? kHitCaption : hit, cursor);
  } else if (this == popup && docked) {
    popup->docked_ = true;
    twin->docked_ = true;
    control_->setParent(twin);
    twin->show();
    control_->show();
    twin->Layout();
    twin->update();
    popup->hide();
  }
}

int CVyxFloatPanel::HitTest(QPoint p) const {
  const int x = p.x();
  const int y = p.y();
  // The order settles overlaps: title before edges, and each horizontal strip checks for its
  // corners before the plain sides get their turn.
  if (title_.Contains(x, y)) return kHitCaption;
  if (tabTop_.Contains(x, y)) return left_.Contains(x, y) ? kHitTopLeft : kHitTop;
  if (bodyTop_.Contains(x, y)) return right_.Contains(x, y) ? kHitTopRight : kHitTop;
  if (slant_.Contains(x, y)) return kHitTopRight;
  if (bottom_.Contains(x, y)) {
    if (left_.Contains(x, y)) return kHitBottomLeft;
    if (right_.Contains(x, y)) return kHitBottomRight;
    return kHitBottom;
  }
  if (left_.Contains(x, y)) return kHitLeft;
  if (right_.Contains(x, y)) return kHitRight;
  return kHitClient;
}

// Room for the tab, the slant and 10 pixels more: a tab width of 80 with a tab height of 16 would
// give 106 by 26.
QSize CVyxFloatPanel::MinimumTrackSize() const { return QSize(tabWidth_ + kTabHeight + 10, kTabHeight + 10); }

void CVyxFloatPanel::BeginTrack(int hit, QPoint globalCursor) {
  trackHit_ = hit;
  trackStart_ = geometry();
  trackCursor_ = globalCursor;
  grabMouse();
}

void CVyxFloatPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int hit = HitTest(event->position().toPoint());
  if (hit == kHitClient) return QWidget::mousePressEvent(event);
  // On a docked panel a press on an edge tears it off just as one on the title does; SetDocked()
  // then starts the tracking on the popup.
  if (isDockedTwin_)
    SetDocked(false);
  else
    BeginTrack(hit, event->globalPosition().toPoint());
}

void CVyxFloatPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint cursor = event->globalPosition().toPoint();
  if (trackHit_ == 0) {
    const int hit = HitTest(event->position().toPoint());
    if (!SetHitTestCursor(this, hit, kMouseMoveMessage, cursor)) setCursor(SizingCursor(hit));
    return;
  }
  // Measured from where the tracking began, not from the previous event, so an edge held back at
  // the minimum size meets the pointer again when it returns.
  const QPoint travel = cursor - trackCursor_;
  QRect next = trackStart_;
  if (trackHit_ == kHitCaption) {
    next.translate(travel);
  } else {
    const QSize least = MinimumTrackSize();
    const bool leftEdge = trackHit_ == kHitLeft || trackHit_ == kHitTopLeft || trackHit_ == kHitBottomLeft;
    const bool rightEdge = trackHit_ == kHitRight || trackHit_ == kHitTopRight || trackHit_ == kHitBottomRight;
    const bool topEdge = trackHit_ == kHitTop || trackHit_ == kHitTopLeft || trackHit_ == kHitTopRight;
    const bool bottomEdge = trackHit_ == kHitBottom || trackHit_ == kHitBottomLeft || trackHit_ == kHitBottomRight;
    // QRect's right() is left + width - 1, hence the ones. For a start of 100 to 299 and a least
    // width of 106, the left edge stops at 194 and the right edge at 205, both leaving 106 pixels.
    if (leftEdge) next.setLeft(std::min(trackStart_.left() + travel.x(), trackStart_.right() + 1 - least.width()));
    if (rightEdge) next.setRight(std::max(trackStart_.right() + travel.x(), trackStart_.left() - 1 + least.width()));
    if (topEdge) next.setTop(std::min(trackStart_.top() + travel.y(), trackStart_.bottom() + 1 - least.height()));
    if (bottomEdge) next.setBottom(std::max(trackStart_.bottom() + travel.y(), trackStart_.top() - 1 + least.height()));
  }
  setGeometry(next);
}

void CVyxFloatPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (trackHit_ != 0) {
    trackHit_ = 0;
    releaseMouse();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void CVyxFloatPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (title_.Contains(event->position().toPoint().x(), event->position().toPoint().y())) {
    // Tracking ends before the twins swap, so the panel about to be hidden does not keep a hit
    // code set.
    if (trackHit_ != 0) {
      trackHit_ = 0;
      releaseMouse();
    }
    SetDocked(!docked_);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void CVyxFloatPanel::showEvent(QShowEvent* event) {
  // Docking returns the panel to the place it was created at, wherever the popup was moved or
  // however it was sized.
  if (isDockedTwin_) setGeometry(startRect_.ToQRect());
  QWidget::showEvent(event);
  Layout();
  update();
}

void CVyxFloatPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (control_ != nullptr) {
    Layout();
    update();
  }
}

void CVyxFloatPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    active_ = isActiveWindow();
    update();
  }
  QWidget::changeEvent(event);
}

void CVyxFloatPanel::DrawBorder(QPainter& painter, int k, const QColor& lightEdges, const QColor& darkEdges,
                                bool thickSlant) {
  // Ring k is the outline drawn k pixels further in; the slant moves straight down instead. With c
  // = 80, a = 16 and k = 2 it runs from (80, 2) to (96, 18). The dark right and bottom edges come
  // last and so win the corners they share with light ones.
  if (outline_.size() != 6) return;
  const int R = width() - 1;
  const int B = height() - 1;
  const int c = outline_[1].x();
  const int a = outline_[2].y();
  const QPoint p0(k, k), p1(c, k), p2(c + a - k, a + k - k), p3(R - k, a + k), p4(R - k, B - k), p5(k, B - k);
  const QPoint p2Inner(c + a, a + k);
  auto line = [&painter](const QColor& colour, QPoint from, QPoint to, int width) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(from, to);
  };
  line(lightEdges, p5, p0, 1);   // left edge
  line(lightEdges, p0, p1, 1);   // tab top
  line(lightEdges, p2Inner, p3, 1);  // body top
  line(darkEdges, p1, k == 0 ? p2 : p2Inner, thickSlant ? 2 : 1);  // the slant
  line(darkEdges, p3, p4, 1);    // right edge
  line(darkEdges, p4, p5, 1);    // bottom
}

void CVyxFloatPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor face = GetSysColor(SysColor::kButtonFace);
  painter.fillRect(rect(), face);
  // The ring just outside the body.
  painter.setPen(face);
  // drawRect() with a pen covers one pixel more each way than its rectangle, hence the adjustment.
  painter.drawRect(body_.Inflated(1, 1).ToQRect().adjusted(0, 0, -1, -1));

  // Title band: from half the caption colour to the caption colour, over the slant too.
  const QColor caption = GetSysColor(active_ ? SysColor::kActiveCaption : SysColor::kInactiveCaption);
  const int a = kTabHeight;
  const int columns = title_.right + a - title_.left + 1;
  if (columns > 0) {
    // Colours are kept times 65536 so that fractional steps add up. A red of 200 over 50 columns
    // starts at 100 and gains 2 a column, ending at 198 in the last one. The division rounds down,
    // so the colour cannot overshoot.
    int32_t value[3] = {caption.red() / 2 * 65536, caption.green() / 2 * 65536, caption.blue() / 2 * 65536};
    const int32_t step[3] = {(caption.red() - caption.red() / 2) * 65536 / columns,
                             (caption.green() - caption.green() / 2) * 65536 / columns,
                             (caption.blue() - caption.blue() / 2) * 65536 / columns};
    for (int x = title_.left; x <= title_.right + a; ++x) {
      painter.fillRect(QRect(x, title_.top, 1, title_.Height()), QColor(value[0] >> 16, value[1] >> 16, value[2] >> 16));
      for (int c = 0; c < 3; ++c) value[c] += step[c];
    }
  }
  if (titlePainter_ != nullptr) titlePainter_->Paint(painter);

  if (docked_) {
    DrawBorder(painter, 0, face, face, false);
  } else {
    DrawBorder(painter, 0, Qt::black, Qt::black, false);
    const QColor light = GetSysColor(SysColor::kButtonHighlight);
    const QColor dark = GetSysColor(SysColor::kButtonShadow);
    DrawBorder(painter, 1, light, dark, true);
    DrawBorder(painter, 2, light, dark, true);
    DrawBorder(painter, 3, face, face, false);
  }
}

namespace {

std::vector<SnapTarget>& Targets() {
  static std::vector<SnapTarget> targets;
  return targets;
}

// |a - b| < t
bool Near(int a, int b, int t) { return std::abs(a - b) < t; }

// One axis of a snap: the low edge onto the target's low, then high edge; the high edge likewise; the
// span keeps its size.
void SnapSpan(int& low, int& high, int targetLow, int targetHigh, int size, int t) {
  // Each test sees the result of the one before, and the high edge has the last word. For a target
  // of 100 to 300 and t = 10, a span of 105 to 298 first moves to 100 to 293, then its high edge
  // snaps to 300 and the span ends at 107 to 300.
  if (Near(low, targetLow, t)) low = targetLow;
  if (Near(low, targetHigh, t)) low = targetHigh;
  high = low + size;
  if (Near(high, targetLow, t)) high = targetLow;
  if (Near(high, targetHigh, t)) high = targetHigh;
  low = high - size;
}

}  // namespace

const std::vector<SnapTarget>& SnapTargets() { return Targets(); }

void RegisterSnapWindow(QWidget* window, const WinRect* rect) {
  const WinRect area = rect != nullptr ? *rect : WinRect{};
  std::vector<SnapTarget>& targets = Targets();
  if (window != nullptr) {
    for (SnapTarget& target : targets)
      if (target.hasWindow && target.window == window) {
        target.rect = area;
        return;
      }
    // A destroyed window leaves the list, so no later drag reads it.
    QObject::connect(window, &QObject::destroyed, [window] {
      // Qt clears QPointers before it emits destroyed, so the entry is recognised by a null
      // pointer as well as by address. hasWindow keeps plain areas, whose pointer is null too,
      // from being dropped.
      std::erase_if(Targets(), [window](const SnapTarget& t) {
        return t.hasWindow && (t.window.isNull() || t.window.data() == window);
      });
    });
  }
  targets.push_back({window, window != nullptr, area});
}

void SnapRect(const QWidget* moving, WinRect* r, int t) {
  const int width = r->Width();
  const int height = r->Height();
  // Targets apply in the order listed, each to the rectangle as the earlier ones left it, so a
  // later target can move it again.
  for (SnapTarget& target : Targets()) {
    if (target.hasWindow) {
      if (target.window.isNull() || target.window == moving || !target.window->isVisible()) continue;
      target.rect = WinRect::FromQRect(target.window->frameGeometry());
    }
    const WinRect q = target.rect;
    if (q.IsNull()) continue;
    // An axis snaps when the spans on the other axis overlap or touch. The vertical test uses the
    // horizontal edges as just snapped.
    if (r->bottom >= q.top && q.bottom >= r->top) SnapSpan(r->left, r->right, q.left, q.right, width, t);
    if (r->right >= q.left && q.right >= r->left) SnapSpan(r->top, r->bottom, q.top, q.bottom, height, t);
  }
}
