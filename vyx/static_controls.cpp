#include "vyx/static_controls.h"

#include <QFontMetrics>
#include <QPainter>

#include "vyx/control_paint.h"
#include "vyx/dialog_template.h"
#include "vyx/vyx_window.h"

namespace {

constexpr int kLabelTextLimit = 255;
constexpr int kGroupTextLimit = 259;

}  // namespace

CVyxText::CVyxText(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFocusPolicy(Qt::NoFocus);
  SetOwner(this);
}

CVyxText::~CVyxText() { SetOwner(nullptr); }

void CVyxText::SetBackColor(const QColor& colour, bool redraw) {
  backColor = colour;
  backgroundMode = colour.isValid() ? 0 : 1;
  if (redraw) update();
}

void CVyxText::SetTextColor(const QColor& colour, bool redraw) {
  if (colour == textColor) return;
  textColor = colour;
  if (redraw) update();
}

void CVyxText::EnableWindow(bool enable) {
  if (enable == isEnabled()) return;
  setEnabled(enable);
  update();
}

int CVyxText::EffectiveAlignment() const {
  const unsigned style = ControlStyleOf(this) & kStyleCenter;
  if (style == kStyleCenter) return kAlignCenter;
  if (style == kStyleRight) return kAlignRight;
  if (style == kStyleLeft) return kAlignLeft;
  return alignment;
}

void CVyxText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backgroundMode == 0)
    painter.fillRect(rect(), backColor);
  else
    DrawParentBackground(painter, this);
  if (!icon.isNull()) {
    const QSize size = icon.actualSize(QSize(32, 32));
    painter.drawPixmap(0, 0, icon.pixmap(size));
  }
  const QString caption = text().left(kLabelTextLimit);
  if (caption.isEmpty()) return;
  QFont face = parentWidget() != nullptr ? parentWidget()->font() : font();
  if (bold) face.setWeight(QFont::Bold);
  if (ownFontHeight && fontHeight != 0) face.setPixelSize(std::abs(fontHeight));
  painter.setFont(face);
  painter.setBackgroundMode(Qt::TransparentMode);

  const int align = EffectiveAlignment();
  const int flags = Qt::TextWordWrap | Qt::AlignTop | Qt::TextShowMnemonic |
                    (align == kAlignCenter ? Qt::AlignHCenter : align == kAlignRight ? Qt::AlignRight : Qt::AlignLeft);
  const int h = painter.fontMetrics().boundingRect(QRect(0, 0, width(), 1 << 20), flags, caption).height();
  const QRect area(0, height() / 2 - h / 2 - 1, width(), h);
  auto draw = [&](const QRect& at, const QColor& colour) {
    painter.setPen(colour);
    painter.drawText(at, flags, caption);
  };
  if (shadowOffset != 0) draw(area.translated(shadowOffset, shadowOffset), shadowColor);
  if (isEnabled()) {
    draw(area, textColor);
  } else {
    draw(area.translated(1, 1), embossColor);
    draw(area, disabledTextColor);
  }
}

WinRect CVyxLine::Strip() const {
  if (width() < height()) {
    const int x = width() / 2 - 1;
    return {x, 0, x + 2, height()};
  }
  const int y = height() / 2 - 1;
  return {0, y, width(), y + 2};
}

void CVyxLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw3dRect(painter, Strip(), ThemeDarkColor(), ThemeLightColor());
}

CVyxEdit::CVyxEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  setFrame(false);  // the window frames it
  SetOwner(this);
}

CVyxEdit::~CVyxEdit() { SetOwner(nullptr); }

CVyxGroupBox::CVyxGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), title_(std::make_unique<CVyxLabel>()) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CVyxGroupBox::LayoutTitle() {
  const QString text = title().left(kGroupTextLimit);
  const QFont own = font();
  title_->SetFont(&own);
  title_->SetParent(this);
  title_->SetWordBreak(false);
  const QFontMetrics metrics(own);
  const int g = 3 * metrics.horizontalAdvance(QLatin1Char(' '));
  const int h = metrics.height();
  title_->SetText(text, false);
  WinRect measured;
  title_->CalcTextRect(&measured);
  const int w = text.isEmpty() ? 0 : measured.Width();
  title_->SetRect({g, 0, g + w, measured.Height()});
  frame_ = {0, 0, width(), height()};
  gap_ = {0, 0, g, h};
}

void CVyxGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  title_->Paint(painter);
  if (frame_.IsNull()) return;
  const int l = frame_.left;
  const int t = frame_.top;
  // The right and bottom edges sit on the last two columns and rows, so that both lines show.
  const int r = frame_.right - 2;
  const int b = frame_.bottom - 2;
  const int ym = t + gap_.Height() / 2;
  const int g = gap_.Width();
  const int w = title_->Rect().Width();
  auto lines = [&](int d, const QColor& colour) {
    auto across = [&](int x1, int x2, int y) { painter.fillRect(QRect(x1 + d, y + d, x2 - x1, 1), colour); };
    auto down = [&](int x, int y1, int y2) { painter.fillRect(QRect(x + d, y1 + d, 1, y2 - y1), colour); };
    across(l, l + g - 1, ym);
    across(l, r + 1, b);
    down(l, ym, b + 1);
    down(r, ym, b + 1);
    across(l + g + w + 2, r + 1, ym);
  };
  lines(0, ThemeDarkColor());
  lines(1, ThemeLightColor());
}
