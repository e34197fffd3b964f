#include "vyx/control_room.h"

#include <QAbstractButton>
#include <QWidget>

#include <algorithm>

#include "vyx/caption_bar.h"
#include "vyx/dialog_template.h"

namespace {

FrameKind FrameKindOf(const QWidget* control) {
  return static_cast<FrameKind>(control->property(kFrameKindProperty).toInt());
}

std::string Describe(const QWidget* control) {
  return std::to_string(ControlId(control)) + " (" + control->metaObject()->className() + ")";
}

std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// Pairs of the controls whose rectangles overlap.
void AddOverlaps(const std::vector<QWidget*>& controls, const char* what, std::vector<std::string>& faults) {
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t k = i + 1; k < controls.size(); ++k)
      if (controls[i]->geometry().intersects(controls[k]->geometry()))
        faults.push_back(std::string(what) + " " + Describe(controls[i]) + " and " + Describe(controls[k]) + " overlap");
}

}  // namespace

WinRect ControlArea(QSize client, bool toolWindow) {
  const WinRect inner = CVyxCaptionBar::InnerRectOf(client, toolWindow);
  // The raised content frame takes two pixels inside the inner rectangle's left and top edges and three
  // inside its right and bottom edges.
  return {inner.left + 2 + kSideMargin, inner.top + 2, inner.right - 3 - kEdgeMargin, inner.bottom - 3 - kEdgeMargin};
}

ControlRoom RoomForControls(const std::vector<QRect>& controls, QSize client, bool toolWindow) {
  ControlRoom room;
  if (controls.empty()) return room;
  const WinRect area = ControlArea(client, toolWindow);
  int left = area.right;
  int top = area.bottom;
  int right = area.left;
  int bottom = area.top;
  for (const QRect& r : controls) {
    left = std::min(left, r.x());
    top = std::min(top, r.y());
    right = std::max(right, r.x() + r.width());
    bottom = std::max(bottom, r.y() + r.height());
  }
  room.shift = std::max(0, area.left - left);
  room.down = std::max(0, area.top - top);
  // The area grows with the window, so what sticks out on the right or at the bottom after the move is
  // what it had.
  room.wider = room.shift + std::max(0, right - area.right);
  room.taller = room.down + std::max(0, bottom - area.bottom);
  return room;
}

std::vector<QWidget*> TemplateControls(const QWidget* window, bool captionButtons) {
  std::vector<QWidget*> controls;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->property(kControlIdProperty).isValid() || child->isWindow()) continue;
    if ((FrameKindOf(child) == FrameKind::kCaptionButton) == captionButtons) controls.push_back(child);
  }
  return controls;
}

bool HasToolCaption(const QWidget* window) { return (window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool; }

std::vector<std::string> LayoutFaults(const QWidget* window) {
  std::vector<std::string> faults;
  const bool tool = HasToolCaption(window);
  const WinRect area = ControlArea(window->size(), tool);
  std::vector<QWidget*> framedButtons;
  for (QWidget* control : TemplateControls(window, false)) {
    if (control->isHidden() || control->width() <= 0 || control->height() <= 0) continue;
    // A framed control stands 2 pixels inside its frame.
    const bool framed = FrameKindOf(control) == FrameKind::kSunken;
    const QRect r = framed ? control->geometry().adjusted(-2, -2, 2, 2) : control->geometry();
    if (r.x() < area.left || r.y() < area.top || r.x() + r.width() > area.right || r.y() + r.height() > area.bottom)
      faults.push_back("control " + Describe(control) + " at " + RectText(r) + " outside " + RectText(area.ToQRect()));
    if (framed && qobject_cast<QAbstractButton*>(control) != nullptr)
      framedButtons.push_back(control);
  }
  AddOverlaps(framedButtons, "buttons", faults);
  WinRect caption;
  WinRect side;
  CVyxCaptionBar::BandRects(window->size(), tool, &caption, &side);
  std::vector<QWidget*> captionButtons;
  for (QWidget* button : TemplateControls(window, true)) {
    if (button->isHidden()) continue;
    if (!caption.ToQRect().contains(button->geometry()))
      faults.push_back("caption button " + Describe(button) + " at " + RectText(button->geometry()) + " off the caption");
    captionButtons.push_back(button);
  }
  AddOverlaps(captionButtons, "caption buttons", faults);
  return faults;
}
