/*
 * Shows a picture through a ZoomView and keeps layout, scroll bars and repaints in step. New
 * pictures, zooms, scrolls and resizes change the view's state and go through Redraw, which lays
 * it out and asks for a repaint; DrawContents then paints from that layout. The preview copy is
 * shared with the worker thread and guarded by previewLock_; the layout is used on the widget's
 * thread.
 */
#include "vyx/picture_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "vyx/list_helpers.h"
#include "vyx/listener.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/view_scroll_bars.h"
#include "vyx/vyx_window.h"
#include "vyx/zoom_view_drawing.h"

namespace {

// Positions moved by a page action, whatever the size of the view; Scroll still rounds the result
// to the zoom's step.
constexpr int kPageStep = 10;

}  // namespace

CVyxPicture::CVyxPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(VyxCursor(kMagnifierCursor));
  ownHorizontal_ = new QScrollBar(Qt::Horizontal, this);
  ownVertical_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {ownHorizontal_, ownVertical_}) {
    bar->setCursor(Qt::ArrowCursor);
    bar->setAutoFillBackground(true);  // opaque: moving a bar never repaints the picture under it
    bar->hide();
  }
  ConnectScrollBar(ownHorizontal_, this, [this](int code, int position) { OnHScroll(code, position); });
  ConnectScrollBar(ownVertical_, this, [this](int code, int position) { OnVScroll(code, position); });
  SetScrollOwner(nullptr, nullptr);
}

CVyxPicture::~CVyxPicture() = default;

// Each direction is chosen separately, and borrowed bars are not owned. Nothing is laid out here;
// the change takes effect at the next Redraw(1).
void CVyxPicture::SetScrollOwner(QScrollBar* horizontal, QScrollBar* vertical) {
  horizontal_ = horizontal != nullptr ? horizontal : ownHorizontal_;
  vertical_ = vertical != nullptr ? vertical : ownVertical_;
  if (horizontal != nullptr) ownHorizontal_->hide();
  if (vertical != nullptr) ownVertical_->hide();
}

QRect CVyxPicture::ClientRect() const {
  // isVisibleTo asks whether a bar would show once the view does, so the layout also works before
  // the window opens.
  const int across = ownVertical_->isVisibleTo(this) ? ownVertical_->width() : 0;
  const int down = ownHorizontal_->isVisibleTo(this) ? ownHorizontal_->height() : 0;
  return QRect(0, 0, std::max(0, width() - across), std::max(0, height() - down));
}

QRect CVyxPicture::InnerRect() const { return framed ? ClientRect().adjusted(3, 3, -3, -3) : ClientRect(); }

// When both bars show, each is shortened by the other's thickness; DrawContents fills the square
// left in the corner.
void CVyxPicture::PlaceOwnBars() {
  const int extent = ScrollArrowSize();
  const bool across = ownHorizontal_->isVisibleTo(this);
  const bool down = ownVertical_->isVisibleTo(this);
  ownHorizontal_->setGeometry(0, height() - extent, width() - (down ? extent : 0), extent);
  ownVertical_->setGeometry(width() - extent, 0, extent, height() - (across ? extent : 0));
}

void CVyxPicture::SetPicture(CPicture* picture, int fit, int halving) {
  fit_ = fit;
  halving_ = halving;
  ShowPicture(picture, 1);
}

void CVyxPicture::SetPictureFitted(CPicture* picture) { SetPicture(picture, 1, 1); }

void CVyxPicture::ShowPicture(CPicture* picture, int reset) {
  {
    // Drops the preview copy, so the next paint reads the picture itself.
    const std::lock_guard<std::mutex> lock(previewLock_);
    previewOf_ = nullptr;
  }
  if (picture == nullptr) {
    view_.picture = nullptr;
    lastWidth_ = lastHeight_ = 0;
    UpdateScrollBars();
    update();
    if (owner != nullptr) owner->OnPictureChanged(this);
    return;
  }
  // The new size is compared with the recorded one, since the same object may have been recreated
  // at another size.
  const int shownWidth = view_.picture != nullptr ? lastWidth_ : 0;
  const int shownHeight = view_.picture != nullptr ? lastHeight_ : 0;
  if (picture->GetWidth() != shownWidth || picture->GetHeight() != shownHeight) reset = 1;
  if (picture != view_.picture || reset) {
    view_.picture = picture;
    if (reset) {
      view_.scrollX = view_.scrollY = 0;
      view_.zoom = 256;
      // Fitting is switched on for this one layout; left on, each later Redraw would fit again and
      // undo the user's zoom.
      fit_ = 1;
      Redraw(1);
      fit_ = 0;
    }
  }
  lastWidth_ = picture->GetWidth();
  lastHeight_ = picture->GetHeight();
  if (owner != nullptr) owner->OnPictureChanged(this);
  update();
}

void CVyxPicture::Redraw(int relayout) {
  if (view_.picture == nullptr) return;
  const ZoomView before = view_;
  // The first pass may show or hide bars, which changes the client area, so the second lays out in
  // what is left. A scroll needs one pass and leaves the bars alone.
  for (int pass = 0; pass < 2; ++pass) {
    const QRect client = ClientRect();
    // The frame takes three pixels and the layout leaves out two, so RepaintChanges cuts the
    // scrolled area to InnerRect to keep the frame's inner line in place.
    view_.client = WinRect::FromQRect(framed ? client.adjusted(2, 2, -2, -2) : client);
    UpdateZoomView(&view_, fit_ != 0, halving_ != 0);
    if (!relayout) break;
    UpdateScrollBars();
  }
  RepaintChanges(before);
}

void CVyxPicture::RepaintChanges(const ZoomView& before) {
  int dx = 0;
  int dy = 0;
  if (ZoomViewShift(before, view_, &dx, &dy)) {
    // The shown pixels move; only the strip they uncover is painted again.
    scroll(dx, dy, view_.visible.ToQRect() & InnerRect());
    return;
  }
  update();
}

void CVyxPicture::UpdateScrollBars() {
  const bool shared = horizontal_ != ownHorizontal_;
  const bool hasPicture = view_.picture != nullptr;
  const bool acrossShown = ownHorizontal_->isVisibleTo(this);
  const bool downShown = ownVertical_->isVisibleTo(this);
  if ((hasPicture && view_.horizontalNeeded) || shared) {
    SetScrollBarInfo(horizontal_, view_.horizontal, view_.stepX);
    horizontal_->show();
  } else {
    ownHorizontal_->hide();
  }
  if ((hasPicture && view_.verticalNeeded) || vertical_ != ownVertical_) {
    SetScrollBarInfo(vertical_, view_.vertical, view_.stepY);
    vertical_->show();
  } else {
    ownVertical_->hide();
  }
  // An own bar that came or went changes the client area and perhaps the corner, so the whole view
  // is repainted.
  if (acrossShown != ownHorizontal_->isVisibleTo(this) || downShown != ownVertical_->isVisibleTo(this)) {
    PlaceOwnBars();
    update();
  }
}

void CVyxPicture::Scroll(QScrollBar* bar, int code, int position, int step, int16_t* scroll) {
  // The result is rounded down to a multiple of the step, taken as at least 1 to avoid dividing by
  // zero: at a step of 4, 13 becomes 12. The bar itself may stay at 13. A -1 falls back to the
  // bar's present value.
  int next = ComputeScrollPos(code, position, bar, step, kPageStep);
  if (next == -1) next = bar->value();
  *scroll = static_cast<int16_t>(next - next % std::max<int>(1, step));
  Redraw(0);
}

void CVyxPicture::OnHScroll(int code, int position) {
  Scroll(horizontal_, code, position, view_.stepX, &view_.scrollX);
}

void CVyxPicture::OnVScroll(int code, int position) {
  Scroll(vertical_, code, position, view_.stepY, &view_.scrollY);
}

// With a click handler set, ZoomInCenter and ZoomOutCenter reach it too, and nothing zooms; a
// point that MapClientToPicture rejects is dropped. The left and right flags matter to the handler
// alone.
void CVyxPicture::ZoomAt(int x, int y, double factor, int left, int right) {
  if (clickHandler) {
    int px = 0;
    int py = 0;
    if (MapClientToPicture(&view_, x, y, &px, &py)) clickHandler(px, py, left, right);
    return;
  }
  if (ZoomAtPoint(&view_, x, y, factor)) Redraw(1);
}

void CVyxPicture::ZoomInCenter() {
  const QPoint centre = view_.client.ToQRect().center();
  ZoomAt(centre.x(), centre.y(), 2.0, 1, 0);
}

void CVyxPicture::ZoomOutCenter() {
  const QPoint centre = view_.client.ToQRect().center();
  ZoomAt(centre.x(), centre.y(), 0.5, 0, 1);
}

void CVyxPicture::Click(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const bool left = event->button() == Qt::LeftButton;
  // Beside the drawn picture the view is transparent: the click goes on to the window below.
  if ((!left && event->button() != Qt::RightButton) || !view_.visible.Contains(at.x(), at.y())) {
    event->ignore();
    return;
  }
  if (left)
    ZoomAt(at.x(), at.y(), 2.0, 1, 0);
  else
    ZoomAt(at.x(), at.y(), 0.5, 0, 1);
  event->accept();
}

void CVyxPicture::mousePressEvent(QMouseEvent* event) { Click(event); }
// Qt delivers the second press of a quick pair as a double click; it counts as one more click, so
// fast clicking keeps zooming.
void CVyxPicture::mouseDoubleClickEvent(QMouseEvent* event) { Click(event); }

void CVyxPicture::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // UpdateScrollBars places the bars when one appears or goes, so a plain resize has to move them
  // here.
  PlaceOwnBars();
  if (view_.picture != nullptr) Redraw(1);
}

void CVyxPicture::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Redraw(1);
}

void CVyxPicture::DrawContents(QPainter& painter, const QRegion& area) {
  const QRect client = ClientRect();
  QRect inner = client;
  if (framed) {
    const WinRect outer = WinRect::FromQRect(client);
    Draw3dRect(painter, outer, ThemeDarkColor(), ThemeLightColor());
    Draw3dRect(painter, outer.Inflated(-1, -1), ThemeDarkColor(), ThemeLightColor());
    Draw3dRect(painter, outer.Inflated(-2, -2), Qt::black, Qt::black);
    inner = client.adjusted(3, 3, -3, -3);
  }
  // The rectangle runs past the corner between the bars; the widget's edge cuts it off.
  if (ownHorizontal_->isVisibleTo(this) && ownVertical_->isVisibleTo(this))
    painter.fillRect(QRect(client.right() + 1, client.bottom() + 1, width(), height()),
                     GetSysColor(SysColor::kButtonFace));
  const QRegion inside = area & inner;
  if (view_.picture != nullptr) {
    // Each part is clipped to itself: under a plain rectangle the picture is copied in one piece, where a
    // clip of several rectangles would blend it line by line.
    painter.save();
    {
      // Held until the picture is drawn, since the worker may overwrite preview_ meanwhile. The
      // copy is used if it was made from this picture and has its present size.
      const std::lock_guard<std::mutex> lock(previewLock_);
      const CPicture& pixels = previewOf_ == view_.picture && preview_.GetWidth() == view_.picture->GetWidth() &&
                                       preview_.GetHeight() == view_.picture->GetHeight()
                                   ? preview_
                                   : *view_.picture;
      for (const QRect& part : inside) {
        painter.setClipRect(part);
        DrawZoomedPicture(painter, view_, pixels, part);
      }
    }
    if (view_.surround) {
      const QRegion around = inside - view_.target.ToQRect();
      for (const QRect& part : around) {
        painter.setClipRect(part);
        FillChecker(painter, part);
      }
    }
    painter.restore();
  } else {
    for (const QRect& part : inside) painter.fillRect(part, surroundColor);
  }
  DrawOverlay(painter);
}

void CVyxPicture::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  DrawContents(painter, event->region());
}

void CVyxPicture::DrawPreviewPass(const CPicture& work) {
  {
    // previewOf_ is compared and not read through, so the worker can go on changing its picture
    // while the view paints the copy.
    const std::lock_guard<std::mutex> lock(previewLock_);
    preview_.Copy(&work);
    previewOf_ = &work;
  }
  // Widgets may be touched on the GUI thread alone, so the repaint is queued there; if several
  // passes are waiting, each shows the newest copy.
  QMetaObject::invokeMethod(this, [this] { ShowPreviewPass(); }, Qt::QueuedConnection);
}

void CVyxPicture::ShowPreviewPass() {
  if (view_.picture == nullptr) {
    update();
    return;
  }
  bool sameSize;
  {
    const std::lock_guard<std::mutex> lock(previewLock_);
    // Also false when ShowPicture has dropped the copy in the meantime; the view is then laid out
    // anew.
    sameSize = previewOf_ == view_.picture && preview_.GetWidth() == lastWidth_ && preview_.GetHeight() == lastHeight_;
  }
  if (sameSize)
    update(view_.visible.ToQRect() & InnerRect());
  else
    Redraw(1);
}
