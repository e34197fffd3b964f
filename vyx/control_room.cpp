#include "vyx/control_room.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>

#include "vyx/caption_bar.h"
#include "vyx/combo_box.h"
#include "vyx/control_geometry.h"
#include "vyx/control_paint.h"
#include "vyx/dialog_template.h"
#include "vyx/layout_checks.h"
#include "vyx/system_fonts.h"

namespace {

FrameKind FrameKindOf(const QWidget* control) {
  return static_cast<FrameKind>(control->property(kFrameKindProperty).toInt());
}

std::string Describe(const QWidget* control) {
  QString text;
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) text = button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) text = group->title();
  std::string name = std::to_string(ControlId(control)) + " (" + control->metaObject()->className();
  if (!text.isEmpty()) name += " \"" + text.left(40).toStdString() + "\"";
  return name + ")";
}

std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

ControlKind KindOf(const QWidget* control) {
  const QVariant kind = control->property(kControlKindProperty);
  return kind.isValid() ? static_cast<ControlKind>(kind.toInt()) : ControlKind::kCustom;
}

// The lines a group box's frame is drawn with, in its window's coordinates.
std::vector<QRect> FrameLinesOf(const QWidget* control) {
  const auto* group = qobject_cast<const QGroupBox*>(control);
  const QFontMetrics metrics(control->font());
  const int titleWidth = group != nullptr && !group->title().isEmpty() ? metrics.horizontalAdvance(group->title()) : 0;
  std::vector<QRect> lines = GroupFrameLines(control->size(), GroupTitleGap(metrics), titleWidth);
  for (QRect& line : lines) line.translate(control->pos());
  return lines;
}

// Where a label's text stands, in its window's coordinates: labels draw in their parent's font.
QRect LabelInkOf(const QWidget* control) {
  const auto* label = qobject_cast<const QAbstractButton*>(control);
  if (label == nullptr || label->text().isEmpty()) return QRect();
  const unsigned style = ControlStyleOf(control) & kStyleCenter;
  const int alignment = style == kStyleCenter ? Qt::AlignHCenter : style == kStyleRight ? Qt::AlignRight : Qt::AlignLeft;
  const QFontMetrics metrics(control->parentWidget() != nullptr ? control->parentWidget()->font() : control->font());
  return LabelTextRect(metrics, control->size(), label->text(), alignment).translated(control->pos());
}

// The text a control draws, the font it draws it in and the room it has for it, in the control's own
// coordinates; a label's word-wrapped text has its whole rectangle as room.
struct DrawnText {
  QString text;
  QFont font;
  QRect room;
  bool wrapped = false;
};

std::vector<DrawnText> DrawnTextsOf(const QWidget* control) {
  std::vector<DrawnText> texts;
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  const QString caption = button != nullptr ? button->text() : QString();
  const QRect whole = control->rect();
  switch (KindOf(control)) {
    case ControlKind::kCheckBox:
      if (!caption.isEmpty()) texts.push_back({" " + caption, control->font(), whole.adjusted(15, 0, 0, 0)});
      break;
    case ControlKind::kRadio:
      if (!caption.isEmpty()) texts.push_back({" " + caption, control->font(), whole.adjusted(13, 0, 0, 0)});
      break;
    case ControlKind::kButton:
      // The text may run over the face's inner bevel, not past its outer edge.
      if (!caption.isEmpty()) texts.push_back({caption, control->font(), whole.adjusted(1, 0, -1, 0)});
      break;
    case ControlKind::kText:
      // Labels draw in their parent's font.
      if (!caption.isEmpty())
        texts.push_back({caption, control->parentWidget() != nullptr ? control->parentWidget()->font() : control->font(),
                         whole, true});
      break;
    case ControlKind::kGroupBox:
      if (const auto* group = qobject_cast<const QGroupBox*>(control); group != nullptr && !group->title().isEmpty()) {
        const QSize gap = GroupTitleGap(QFontMetrics(control->font()));
        texts.push_back({group->title(), control->font(), whole.adjusted(gap.width(), 0, -gap.width(), 0)});
      }
      break;
    case ControlKind::kCombo:
    case ControlKind::kDocumentCombo:
      if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        const auto* own = dynamic_cast<const CVyxComboBox*>(combo);
        if (own != nullptr && own->DrawMode() == CVyxComboBox::kDrawColor) break;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (own != nullptr && own->DrawMode() == CVyxComboBox::kDrawPicture) field.setLeft(field.left() + 2 + 18);
        // The closed box shows the chosen item.
        if (combo->currentIndex() >= 0) texts.push_back({combo->currentText(), control->font(), field});
      }
      break;
    default: break;
  }
  return texts;
}

// Each text a control draws wider (or, word-wrapped, taller) than its room in the font it draws with,
// which the control then shows cut.
void AddCutTexts(const QWidget* control, std::vector<std::string>& faults) {
  for (const DrawnText& drawn : DrawnTextsOf(control)) {
    const QFontMetrics metrics(drawn.font);
    const QRect room = drawn.room;
    const QSize needed =
        drawn.wrapped ? metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), LabelTextFlags(Qt::AlignLeft), drawn.text).size()
                      : metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, drawn.text);
    if (needed.width() > room.width() || (drawn.wrapped && needed.height() > room.height()))
      faults.push_back("text \"" + drawn.text.trimmed().left(60).toStdString() + "\" of control " + Describe(control) +
                       " needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + " but has " +
                       std::to_string(room.width()) + "x" + std::to_string(room.height()));
  }
}

// Pairs of the controls whose rectangles overlap, or with a `gap` of pixels asked for, come closer.
void AddOverlaps(const std::vector<QWidget*>& controls, const char* what, int gap, std::vector<std::string>& faults) {
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t k = i + 1; k < controls.size(); ++k)
      if (controls[i]->geometry().adjusted(-gap, -gap, gap, gap).intersects(controls[k]->geometry()))
        faults.push_back(std::string(what) + " " + Describe(controls[i]) + " and " + Describe(controls[k]) +
                         (gap > 0 ? " touch" : " overlap"));
}

}  // namespace

WinRect ControlArea(QSize client, bool toolWindow) {
  const WinRect inner = CVyxCaptionBar::InnerRectOf(client, toolWindow);
  // The raised content frame takes two pixels inside the inner rectangle's left and top edges and three
  // inside its right and bottom edges.
  return {inner.left + 2 + kSideMargin, inner.top + 2, inner.right - 3 - kEdgeMargin, inner.bottom - 3 - kEdgeMargin};
}

ControlRoom RoomForControls(const std::vector<QRect>& controls, QSize client, bool toolWindow, int titleWidth,
                            int tallest) {
  ControlRoom room;
  // The side band grows with the window's height, up to the tallest height it may take.
  room.taller = std::min(SideTitleShortfall(titleWidth, SideTitleLength(client, toolWindow)),
                         std::max(0, tallest - client.height()));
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
  room.taller = std::max(room.taller, room.down + std::max(0, bottom - area.bottom));
  return room;
}

int SideTitleLength(QSize client, bool toolWindow) {
  WinRect caption;
  WinRect side;
  CVyxCaptionBar::BandRects(client, toolWindow, &caption, &side);
  // The caption band lies over the side band's top end.
  return side.bottom - caption.bottom;
}

int CaptionTitleWidth(const QWidget* window) {
  const QFontMetrics metrics(HasToolCaption(window) ? SmallCaptionFont() : CaptionFont());
  return metrics.horizontalAdvance(window->windowTitle().left(kMaxCaptionText));
}

int CaptionTitleRoom(const QWidget* window) {
  WinRect caption;
  WinRect side;
  CVyxCaptionBar::BandRects(window->size(), HasToolCaption(window), &caption, &side);
  // The title starts a pixel inside the caption band and ends two pixels before the first caption button.
  int right = caption.right;
  for (const QWidget* button : TemplateControls(window, true)) right = std::min(right, button->x() - 2);
  return right - (caption.left + 1);
}

int SideTitleWidth(const QWidget* window) {
  const int width = CaptionTitleWidth(window);
  return width <= CaptionTitleRoom(window) ? width : 0;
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
  std::vector<LayoutPiece> pieces;
  std::vector<GroupFrame> groups;
  std::vector<Separator> separators;
  for (QWidget* control : TemplateControls(window, false)) {
    if (control->isHidden() || control->width() <= 0 || control->height() <= 0) continue;
    // A framed control stands 2 pixels inside its frame.
    const bool framed = FrameKindOf(control) == FrameKind::kSunken;
    const QRect r = framed ? control->geometry().adjusted(-2, -2, 2, 2) : control->geometry();
    if (r.x() < area.left || r.y() < area.top || r.x() + r.width() > area.right || r.y() + r.height() > area.bottom)
      faults.push_back("control " + Describe(control) + " at " + RectText(r) + " outside " + RectText(area.ToQRect()));
    if (framed && qobject_cast<QAbstractButton*>(control) != nullptr)
      framedButtons.push_back(control);
    AddCutTexts(control, faults);
    switch (KindOf(control)) {
      case ControlKind::kGroupBox: groups.push_back({Describe(control), FrameLinesOf(control)}); break;
      case ControlKind::kLine:
        separators.push_back({Describe(control), SeparatorStrip(control->size()).translated(control->pos())});
        break;
      case ControlKind::kText: pieces.push_back({Describe(control), r, LabelInkOf(control)}); break;
      default: pieces.push_back({Describe(control), r, r}); break;
    }
  }
  AddOverlaps(framedButtons, "buttons", 0, faults);
  for (std::string& fault : CrossingFaults(pieces, groups, separators)) faults.push_back(std::move(fault));
  WinRect caption;
  WinRect side;
  CVyxCaptionBar::BandRects(window->size(), tool, &caption, &side);
  // Only a window without the desktop's frame draws the L-shaped caption.
  const bool ownCaption = (window->windowFlags() & Qt::FramelessWindowHint) != 0;
  if (const int shortfall = SideTitleShortfall(SideTitleWidth(window), SideTitleLength(window->size(), tool));
      ownCaption && shortfall > 0)
    faults.push_back("side band " + std::to_string(shortfall) + " pixels short of the title");
  std::vector<QWidget*> captionButtons;
  for (QWidget* button : TemplateControls(window, true)) {
    if (button->isHidden()) continue;
    if (!caption.ToQRect().contains(button->geometry()))
      faults.push_back("caption button " + Describe(button) + " at " + RectText(button->geometry()) + " off the caption");
    captionButtons.push_back(button);
  }
  // The caption bar leaves two pixels between its buttons.
  AddOverlaps(captionButtons, "caption buttons", 2, faults);
  return faults;
}
