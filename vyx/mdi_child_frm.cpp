#include "vyx/mdi_child_frm.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>

#include "vyx/caption_bar.h"
#include "vyx/mdi_frame_wnd.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/vyx_window.h"
#include "vyx/zoom_animation.h"

namespace {

// The caption buttons: (caption button - 2) x (caption button - 4) each, the close button 2 pixels in
// from the frame with a 2-pixel gap before the maximise button, minimise and maximise side by side.
WinRect CaptionButtonRect(int width, int slot) {
  const WinRect area = FrameCaptionArea(width);
  const int w = kCaptionButton - 2;
  const int h = kCaptionButton - 4;
  const int close = width - kSizeFrame - 2 - w;
  const int left = slot == 0 ? close : close - 2 - w * slot;
  return {left, area.top + 2, left + w, area.top + 2 + h};
}

enum { kCloseSlot = 0, kMaximizeSlot = 1, kMinimizeSlot = 2 };

void DrawCaptionGlyph(QPainter& painter, QStyle::SubControl control, const QRect& box, bool enabled) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(enabled ? QColor(Qt::black) : GetSysColor(SysColor::kButtonShadow));
  const int x = box.x() + 4;
  const int y = box.y() + 3;
  const int w = box.width() - 8;
  const int h = box.height() - 6;
  switch (control) {
    case QStyle::SC_TitleBarMinButton:
      painter.drawRect(x + 1, y + h - 2, w - 3, 2);
      break;
    case QStyle::SC_TitleBarMaxButton:
      painter.setBrush(Qt::NoBrush);
      painter.setPen(enabled ? QColor(Qt::black) : GetSysColor(SysColor::kButtonShadow));
      painter.drawRect(x, y, w - 1, h - 1);
      painter.drawLine(x, y + 1, x + w - 1, y + 1);
      break;
    case QStyle::SC_TitleBarNormalButton:
      painter.setBrush(Qt::NoBrush);
      painter.setPen(enabled ? QColor(Qt::black) : GetSysColor(SysColor::kButtonShadow));
      painter.drawRect(x + 2, y, w - 3, h - 3);
      painter.drawRect(x, y + 3, w - 3, h - 4);
      break;
    default: {  // close: a cross two pixels thick
      painter.setPen(QPen(painter.brush().color(), 1));
      for (int d = 0; d < 2; ++d) {
        painter.drawLine(x + d, y, x + w - 2 + d, y + h - 1);
        painter.drawLine(x + w - 2 + d, y, x + d, y + h - 1);
      }
      break;
    }
  }
}

// Paints the child frames' title bars and frames in the suite's look and places their caption buttons;
// everything else is the application style's.
class CChildFrameStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TitleBarHeight) return kSizeFrame + kCaptionButton + 1;
    if (metric == PM_MdiSubWindowFrameWidth) return kSizeFrame;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  // Square classic corners: no rounded window mask.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
    if (hint == SH_WindowFrame_Mask && dynamic_cast<const CVyxMDIChildFrm*>(widget) != nullptr) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    if (control != CC_TitleBar || bar == nullptr) return QProxyStyle::subControlRect(control, option, sub, widget);
    const int width = bar->rect.width();
    const WinRect area = FrameCaptionArea(width);
    const bool minimized = (bar->titleBarState & Qt::WindowMinimized) != 0;
    const bool maximized = (bar->titleBarState & Qt::WindowMaximized) != 0;
    switch (sub) {
      case SC_TitleBarSysMenu:
        return QRect(area.left, area.top, kCaptionButton, kCaptionButton);
      case SC_TitleBarLabel:
        return QRect(area.left + kCaptionButton, area.top, area.Width() - kCaptionButton, area.Height());
      case SC_TitleBarCloseButton:
        return CaptionButtonRect(width, kCloseSlot).ToQRect();
      case SC_TitleBarMaxButton:
        return maximized ? QRect() : CaptionButtonRect(width, kMaximizeSlot).ToQRect();
      case SC_TitleBarMinButton:
        return minimized ? QRect() : CaptionButtonRect(width, kMinimizeSlot).ToQRect();
      case SC_TitleBarNormalButton:
        if (minimized) return CaptionButtonRect(width, kMinimizeSlot).ToQRect();
        return maximized ? CaptionButtonRect(width, kMaximizeSlot).ToQRect() : QRect();
      default:
        return QRect();
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    auto* frame = dynamic_cast<CVyxMDIChildFrm*>(const_cast<QWidget*>(widget));
    if (control != CC_TitleBar || frame == nullptr) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    const QColor face = GetSysColor(SysColor::kButtonFace);
    painter->fillRect(option->rect, face);
    // Behind the caption buttons the band goes on in the colour its gradient ends with.
    CVyxFrameCaption& caption = frame->Caption();
    const WinRect area = FrameCaptionArea(option->rect.width());
    const CaptionGradients& gradients = BuildCaptionGradients();
    const CPicture& band = caption.IsActive() == 1 ? gradients.activeCaption : gradients.inactiveCaption;
    const uint8_t* end = band.GetRow(0) + 3 * (band.GetWidth() - 1);
    painter->fillRect(QRect(area.right, area.top, option->rect.width() - kSizeFrame - area.right, area.Height()),
                      QColor(end[2], end[1], end[0]));
    caption.Paint(*painter, true, true);
    for (SubControl sub : {SC_TitleBarMinButton, SC_TitleBarNormalButton, SC_TitleBarMaxButton, SC_TitleBarCloseButton}) {
      if (bar == nullptr || !(bar->subControls & sub)) continue;
      const QRect box = subControlRect(control, option, sub, widget);
      if (box.isEmpty()) continue;
      const bool down = (option->activeSubControls & sub) && (option->state & State_Sunken);
      const WinRect r = WinRect::FromQRect(box);
      painter->fillRect(box, face);
      Draw3dRect(*painter, r, down ? Qt::black : GetSysColor(SysColor::kButtonHighlight),
                 down ? GetSysColor(SysColor::kButtonHighlight) : Qt::black);
      Draw3dRect(*painter, r.Inflated(-1, -1), down ? GetSysColor(SysColor::kButtonShadow) : face,
                 down ? face : GetSysColor(SysColor::kButtonShadow));
      DrawCaptionGlyph(*painter, sub, box.translated(down ? 1 : 0, down ? 1 : 0), option->state & State_Enabled);
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameWindow || dynamic_cast<const CVyxMDIChildFrm*>(widget) == nullptr) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // The classic raised sizing frame: two bevel rings, then the face.
    const WinRect r = WinRect::FromQRect(option->rect);
    const QColor face = GetSysColor(SysColor::kButtonFace);
    Draw3dRect(*painter, r, face, Qt::black);
    Draw3dRect(*painter, r.Inflated(-1, -1), GetSysColor(SysColor::kButtonHighlight), GetSysColor(SysColor::kButtonShadow));
    for (int ring = 2; ring < kSizeFrame; ++ring) Draw3dRect(*painter, r.Inflated(-ring, -ring), face, face);
  }
};

QStyle* ChildFrameStyle() {
  static CChildFrameStyle* style = [] {
    auto* made = new CChildFrameStyle;
    made->setParent(qApp);
    return made;
  }();
  return style;
}

}  // namespace

CVyxMDIChildFrm::CVyxMDIChildFrm(QWidget* parent) : QMdiSubWindow(parent) {
  setStyle(ChildFrameStyle());
  caption_.Attach(this, true);
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
    const int active = (now & Qt::WindowActive) ? 1 : 0;
    if (active != caption_.IsActive()) caption_.SetActive(active);
  });
}

CVyxMDIChildFrm::~CVyxMDIChildFrm() { disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr); }

CVyxMDIFrameWnd* CVyxMDIChildFrm::MainFrame() const {
  QMdiArea* area = mdiArea();
  return area != nullptr ? dynamic_cast<CVyxMDIFrameWnd*>(area->window()) : nullptr;
}

void CVyxMDIChildFrm::SetWindowText(const QString& text) {
  if (document_ == nullptr) {
    caption_.SetTitle(text, true);
    setWindowTitle(PlainWindowTitle(caption_.Title()));
    return;
  }
  const QString title = CutText(QString::fromStdString(document_->GetTitle()), kMaxChildFrameTitle);
  caption_.SetTitle(title, true);
  setWindowTitle(PlainWindowTitle(title));
  if (CVyxMDIFrameWnd* main = MainFrame()) main->SetWindowText(title);
}

void CVyxMDIChildFrm::setVisible(bool visible) {
  // A child frame's geometry is in its workspace: the zoom runs over its rectangle on the screen.
  auto screenBox = [this] {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return ZoomBox{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
  };
  if (!visible && isVisible()) ZoomRectClose(screenBox(), 10);
  const bool opening = visible && !isVisible();
  QMdiSubWindow::setVisible(visible);
  if (opening) ZoomRectOpen(screenBox(), 10, true);
}

void CVyxMDIChildFrm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const int id = caption_.HitTestItem(event->globalPosition().toPoint(), true);
    if (id != -1) {
      event->accept();
      SendCommand(this, id);
      return;
    }
  }
  QMdiSubWindow::mousePressEvent(event);
}

void CVyxMDIChildFrm::mouseMoveEvent(QMouseEvent* event) {
  QMdiSubWindow::mouseMoveEvent(event);
  if (event->buttons() != Qt::NoButton) return;
  const QPoint at = event->position().toPoint();
  const WinRect area = FrameCaptionArea(width());
  if (at.y() < area.top || at.y() >= area.bottom || at.x() < area.left || at.x() >= width() - kSizeFrame) return;
  const QPoint screen = event->globalPosition().toPoint();
  if (caption_.HitTestItem(screen, false) != -1) {
    setCursor(VyxCursor(kPointingHandCursor));
    return;
  }
  SetHitTestCursor(this, at.x() >= area.right ? kHitMaxButton : kHitCaption, kMouseMoveMessage, screen);
}
