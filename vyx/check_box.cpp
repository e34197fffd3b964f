/*
 * Paints check boxes and radio buttons by hand and keeps their state in check_, apart from the
 * checked state of QAbstractButton. The mouse handlers change check_ first and then pass the event
 * to the base class, which raises the click, so a listener already reads the new state. The
 * setters only store and repaint; they raise no click. Both paint routines lay down the parent's
 * background, then the box or circle, then the caption, and last the focus rectangle measured from
 * that caption.
 */
#include "vyx/check_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "vyx/control_paint.h"
#include "vyx/dialog_template.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/vyx_window.h"

namespace {

// The blank put before a caption is not counted here, so at most 259 and 255 characters are drawn.
constexpr int kCheckBoxTextLimit = 258;
constexpr int kRadioTextLimit = 254;

// The caption's extent from its left edge, widened by one pixel, drawn as a focus rectangle.
void DrawFocus(QPainter& painter, const QRect& extent) {
  painter.save();
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one row more than its rectangle's height, so a row is taken off: an
  // extent 13 high gets an outline of 13 rows.
  painter.drawRect(extent.adjusted(0, 0, 0, -1));
  painter.restore();
}

// A blank and the caption, transparent, in the button-text colour or embossed when disabled.
void DrawCaption(QPainter& painter, const QWidget* control, const QRect& area, int flags, const QString& caption) {
  painter.setFont(control->font());
  painter.setBackgroundMode(Qt::TransparentMode);
  if (control->isEnabled()) {
    painter.setPen(GetSysColor(SysColor::kButtonText));
    painter.drawText(area, flags, caption);
  } else {
    DrawEmbossedText(painter, area, flags, caption);
  }
}

}  // namespace

CVyxCheckBox::CVyxCheckBox(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setCursor(VyxCursor(kPointingHandCursor));
  // Qt does not clear the widget before painting with this attribute, so paintEvent has to start
  // from the parent's background itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVyxCheckBox::SetCheck(int state) {
  if (state == check_) return;
  check_ = state;
  update();
}

void CVyxCheckBox::EnableWindow(bool enable) {
  if (enable == isEnabled()) return;
  setEnabled(enable);
  update();
}

void CVyxCheckBox::SetText(const QString& text) {
  // The comparison covers only the part of the current caption that is drawn. A text longer than
  // the limit never matches and is set again each time.
  if (text == this->text().left(kCheckBoxTextLimit)) return;
  setText(text);
  update();
}

void CVyxCheckBox::Flip() {
  check_ = check_ ? 0 : 1;
  update();
}

void CVyxCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  // The flip must come before the base call, which emits the click. A release outside the control
  // does neither.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Flip();
  QAbstractButton::mouseReleaseEvent(event);
}

void CVyxCheckBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this event in place of the second press, between two releases, so a double click
  // flips three times: 0, 1, 0, 1.
  if (event->button() == Qt::LeftButton) Flip();
  QAbstractButton::mouseDoubleClickEvent(event);
}

void CVyxCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int left = 0;
  const int t0 = height() / 2 - 4;
  DrawParentBackground(painter, this);
  const bool enabled = isEnabled();
  painter.fillRect(QRect(left + 4, t0, 9, 9), GetSysColor(enabled ? SysColor::kWindow : SysColor::kButtonFace));
  if (check_) {
    // Row offsets of seven strokes, each one pixel wide and three high, in columns 5 to 11. They
    // fall to the third stroke and rise to the seventh, which makes the tick.
    const int tops[7] = {3, 4, 5, 4, 3, 2, 1};
    for (int i = 0; i < 7; ++i) painter.fillRect(QRect(left + 5 + i, t0 + tops[i], 1, 3), Qt::black);
  }
  const WinRect box{left + 4, t0, left + 13, t0 + 9};
  Draw3dRect(painter, box.Inflated(1, 1), Qt::black, GetSysColor(SysColor::kButtonFace));
  Draw3dRect(painter, box.Inflated(2, 2), GetSysColor(SysColor::kButtonShadow), GetSysColor(SysColor::kButtonHighlight));

  const QString caption = QStringLiteral(" ") + text().left(kCheckBoxTextLimit);
  // Without the single-line flag the caption starts at the top of its rectangle and breaks at new lines.
  const QRect area(left + 15, t0 - 2, width() - (left + 15), 13);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
  DrawCaption(painter, this, area, flags, caption);
  if (hasFocus()) {
    // The 1 x 1 box only gives the position; without word wrap the extent grows to the caption's
    // real size. DrawCaption has already set the control's font on the painter, so these metrics
    // match the drawn text.
    const QRect extent = painter.fontMetrics().boundingRect(QRect(area.left(), area.top(), 1, 1), flags, caption);
    DrawFocus(painter, extent.adjusted(0, 0, 1, 0));
  }
}

CVyxRadio::CVyxRadio(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setCursor(VyxCursor(kPointingHandCursor));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVyxRadio::SetCheck(int state, int propagate) {
  if (state == check_) return;
  check_ = state;
  // The others are set without propagation, which keeps the call from going round the group. The
  // group may hold other kinds of control, so the cast picks out the radios.
  if (propagate)
    for (QWidget* other : DialogGroupOf(this))
      if (auto* radio = dynamic_cast<CVyxRadio*>(other); radio != nullptr && radio != this)
        radio->SetCheck(state ? 0 : 1, 0);
  update();
}

int CVyxRadio::EnableWindow(bool enable) {
  // Read before setEnabled, which would overwrite the answer.
  const int wasDisabled = isEnabled() ? 0 : 1;
  setEnabled(enable);
  update();
  return wasDisabled;
}

void CVyxRadio::CheckByMouse() {
  // A checked radio stays checked when clicked; only another radio or a SetCheck call clears it.
  if (!check_) SetCheck(1, 1);
}

void CVyxRadio::mousePressEvent(QMouseEvent* event) {
  // The radio switches on the press, unlike the check box, so dragging off before the release
  // keeps the new choice although no click follows.
  if (event->button() == Qt::LeftButton) CheckByMouse();
  QAbstractButton::mousePressEvent(event);
}

void CVyxRadio::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) CheckByMouse();
  QAbstractButton::mouseDoubleClickEvent(event);
}

void CVyxRadio::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawParentBackground(painter, this);
  const int c = height() / 2;
  const int y1 = c - 3;
  const int y2 = c + 4;
  const bool enabled = isEnabled();
  const QColor window = GetSysColor(SysColor::kWindow);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(window);
  painter.setBrush(enabled ? window : GetSysColor(SysColor::kButtonFace));
  painter.drawEllipse(QRect(2, y1, 7, y2 - y1));
  if (check_) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(4, y1 + 2, 3, y2 - y1 - 4));
  }
  // Each ring: its lower-right half in the second colour, its upper-left half in the first, split along
  // the diagonal from the lower-left to the upper-right corner.
  auto ring = [&](const QRect& box, const QColor& upperLeft, const QColor& lowerRight) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(lowerRight);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting at
    // -135 and sweeping 180 passes through the lower right; starting at 45 passes through the
    // upper left.
    painter.drawArc(box, -135 * 16, 180 * 16);
    painter.setPen(upperLeft);
    painter.drawArc(box, 45 * 16, 180 * 16);
  };
  ring(QRect(1, y1 - 1, 9, y2 - y1 + 2), Qt::black, GetSysColor(SysColor::kButtonFace));
  ring(QRect(0, y1 - 2, 11, y2 - y1 + 4), GetSysColor(SysColor::kButtonShadow), GetSysColor(SysColor::kButtonHighlight));

  const QString caption = QStringLiteral(" ") + text().left(kRadioTextLimit);
  const QRect area(13, 0, width() - 13, height());
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  DrawCaption(painter, this, area, flags, caption);
  if (hasFocus()) {
    QRect extent = painter.fontMetrics().boundingRect(QRect(13, 0, 1, 1), flags, caption);
    // Centring in a box one pixel high puts the extent's top in the wrong place for the control,
    // so it is centred again over the full height.
    extent.moveTop((height() - extent.height()) / 2);
    DrawFocus(painter, extent.adjusted(0, 0, 1, 0));
  }
}
