/*
 * Shows a picture at zoom 256, which is 1:1, and scrolls it with bars that follow the pointer. The
 * first show decides which directions need a bar and sets ready_; until then Render does nothing.
 * From there pointer moves and scroll notifications change the bars or offsets and call Render,
 * which lays out view_, updates both bars and asks for a repaint. The space left by visible bars
 * feeds into that layout, so bars are placed before rendering.
 */
#include "vyx/full_screen_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "picture/picture.h"
#include "vyx/list_helpers.h"
#include "vyx/system_look.h"
#include "vyx/view_scroll_bars.h"
#include "vyx/zoom_view_drawing.h"

int CFullScreenDlg::horizontalBarShown = 0;
int CFullScreenDlg::verticalBarShown = 0;

namespace {

constexpr int kLineStep = 1;
constexpr int kPageStep = 20;

}  // namespace

CFullScreenDlg::CFullScreenDlg(CPicture* picture, QBrush surround, QWidget* parent)
    : QDialog(parent), picture_(picture), surround_(std::move(surround)) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowState(Qt::WindowMaximized);
  // Without a window manager nothing maximises it: it takes the screen's whole area itself.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  // Qt no longer clears the background, so paintEvent has to cover every exposed pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held, and a press already closes the
  // dialog, so the bars could not be revealed.
  setMouseTracking(true);
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  vertical_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->setAutoFillBackground(true);
    bar->hide();
  }
  ConnectScrollBar(horizontal_, this, [this](int code, int position) { OnHScroll(code, position); });
  ConnectScrollBar(vertical_, this, [this](int code, int position) { OnVScroll(code, position); });
}

void CFullScreenDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show sets things up; showing the dialog again keeps the offsets.
  if (ready_) return;
  const bool hasPicture = picture_ != nullptr && picture_->HasPixels();
  // Measured against the whole dialog, without bars: a 2000 pixel wide picture on 1920 needs one,
  // an equally wide one does not.
  horizontalNeeded_ = hasPicture && width() < picture_->GetWidth() ? 1 : 0;
  verticalNeeded_ = hasPicture && height() < picture_->GetHeight() ? 1 : 0;
  scrollX_ = scrollY_ = 0;
  // A picture without pixels counts as none, and paintEvent then fills the client with the
  // surround brush.
  view_.picture = hasPicture ? picture_ : nullptr;
  view_.zoom = 256;
  ready_ = 1;
  Render();
}

void CFullScreenDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceBars();
}

QRect CFullScreenDlg::ClientRect() const {
  const int across = vertical_->isVisibleTo(this) ? vertical_->width() : 0;
  const int down = horizontal_->isVisibleTo(this) ? horizontal_->height() : 0;
  return QRect(0, 0, std::max(0, width() - across), std::max(0, height() - down));
}

// Each bar gives up its end when the other shows. At 800 by 600 with an extent of 17, the
// horizontal bar is 783 wide at y 583.
void CFullScreenDlg::PlaceBars() {
  const int extent = ScrollArrowSize();
  const bool across = horizontal_->isVisibleTo(this);
  const bool down = vertical_->isVisibleTo(this);
  horizontal_->setGeometry(0, height() - extent, width() - (down ? extent : 0), extent);
  vertical_->setGeometry(width() - extent, 0, extent, height() - (across ? extent : 0));
}

void CFullScreenDlg::Layout() {
  view_.client = WinRect::FromQRect(ClientRect());
  view_.scrollX = static_cast<int16_t>(scrollX_);
  view_.scrollY = static_cast<int16_t>(scrollY_);
  view_.zoom = 256;
  // On failure the previous offsets and sizes stay. Otherwise the offsets are read back, so the
  // members agree with what the layout settled on.
  if (!LayoutZoomView(&view_, false)) return;
  scrollX_ = view_.scrollX;
  scrollY_ = view_.scrollY;
  width_ = view_.picture->GetWidth();
  height_ = view_.picture->GetHeight();
}

void CFullScreenDlg::Render() {
  if (!ready_) return;
  Layout();
  SetScrollBarInfo(horizontal_, view_.horizontal, kLineStep);
  SetScrollBarInfo(vertical_, view_.vertical, kLineStep);
  update();
}

void CFullScreenDlg::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect client = ClientRect();
  if (!ready_ || view_.picture == nullptr) {
    painter.fillRect(client, surround_);
    return;
  }
  // Laid out again here because a resize only places the bars and does not call Render.
  Layout();
  const QRegion area = event->region() & client;
  for (const QRect& part : area) DrawZoomedPicture(painter, view_, *view_.picture, part);
  if (view_.surround)
    for (const QRect& part : area - view_.target.ToQRect()) painter.fillRect(part, surround_);
  // With both bars visible, the square where they meet belongs to neither bar nor to the client,
  // so it is filled separately.
  if (horizontal_->isVisibleTo(this) && vertical_->isVisibleTo(this))
    painter.fillRect(QRect(client.right() + 1, client.bottom() + 1, width(), height()),
                     GetSysColor(SysColor::kButtonFace));
}

void CFullScreenDlg::keyPressEvent(QKeyEvent*) { done(1); }
void CFullScreenDlg::mousePressEvent(QMouseEvent*) { done(1); }
void CFullScreenDlg::mouseDoubleClickEvent(QMouseEvent*) { done(1); }

// The first Render brings the needed flags up to date before they are tested. Showing the bar
// shrinks the client, hence the second placement and Render.
void CFullScreenDlg::RevealBar(QScrollBar* reveal) {
  Render();
  if (!view_.horizontalNeeded) horizontal_->hide();
  if (!view_.verticalNeeded) vertical_->hide();
  reveal->show();
  PlaceBars();
  Render();
}

// A distance of exactly 30 changes nothing: on a width of 1920, x 1891 reveals the bar, 1890
// leaves it as it is and 1889 hides it.
void CFullScreenDlg::FollowPointer(int distance, QScrollBar* bar, int* shown, int needed) {
  if (distance < kRevealDistance && !*shown && needed) {
    RevealBar(bar);
    *shown = 1;
  } else if (distance > kRevealDistance && *shown) {
    bar->hide();
    *shown = 0;
    PlaceBars();
    Render();
  }
}

void CFullScreenDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FollowPointer(std::abs(at.x() - width()), vertical_, &verticalBarShown, verticalNeeded_);
  FollowPointer(std::abs(at.y() - height()), horizontal_, &horizontalBarShown, horizontalNeeded_);
  QDialog::mouseMoveEvent(event);
}

void CFullScreenDlg::Scroll(QScrollBar* bar, int code, int position, int* offset) {
  const int next = ComputeScrollPos(code, position, bar, kLineStep, kPageStep);
  // -1 means the notification asks for no move; an unchanged offset skips the repaint.
  if (next != -1 && next != *offset) {
    *offset = next;
    Render();
  }
}

void CFullScreenDlg::OnHScroll(int code, int position) { Scroll(horizontal_, code, position, &scrollX_); }
void CFullScreenDlg::OnVScroll(int code, int position) { Scroll(vertical_, code, position, &scrollY_); }
