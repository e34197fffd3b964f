/*
 * Paints labels, separator lines and group frames, and holds the text of a number edit to its
 * range. What code sets on an edit passes through HeldText, and ShowHeld applies the same rule
 * when typing ends or the range or decimal setting changes. A group box works in two steps:
 * LayoutTitle measures and stores the rectangles, and painting only uses them, so it has to run
 * again after a change of size, title or font.
 */
#include "vyx/static_controls.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "platform/numbers.h"
#include "vyx/control_geometry.h"
#include "vyx/control_paint.h"
#include "vyx/dialog_template.h"
#include "vyx/vyx_window.h"

namespace {

// Longer captions are cut to these lengths before they are measured and drawn.
constexpr int kLabelTextLimit = 255;
constexpr int kGroupTextLimit = 259;

}  // namespace

CVyxText::CVyxText(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFocusPolicy(Qt::NoFocus);
  SetOwner(this);
}

// Clears the owner set by the constructor while both bases are still alive.
CVyxText::~CVyxText() { SetOwner(nullptr); }

void CVyxText::SetBackColor(const QColor& colour, bool redraw) {
  backColor = colour;
  // The mode follows the colour's validity even when no redraw is asked for, so the next paint
  // uses it.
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

// kStyleCenter doubles as the mask, so a style with none of its bits matches no case and the
// `alignment` field decides.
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
  // The parent's font is the base, not the label's own; weight and height are then changed on this
  // copy.
  QFont face = parentWidget() != nullptr ? parentWidget()->font() : font();
  if (bold) face.setWeight(QFont::Bold);
  // The sign of the height is dropped, so -13 and 13 both give 13 pixels. Zero is left out because
  // Qt needs a pixel size above 0.
  if (ownFontHeight && fontHeight != 0) face.setPixelSize(std::abs(fontHeight));
  painter.setFont(face);
  painter.setBackgroundMode(Qt::TransparentMode);

  const int align = EffectiveAlignment();
  const int horizontal = align == kAlignCenter ? Qt::AlignHCenter : align == kAlignRight ? Qt::AlignRight : Qt::AlignLeft;
  const int flags = LabelTextFlags(horizontal);
  const QRect text = LabelTextRect(painter.fontMetrics(), size(), caption, horizontal);
  // Only the vertical place comes from the measured rectangle. The area spans the full width, and
  // the alignment flag places the text across it.
  const QRect area(0, text.top(), width(), text.height());
  auto draw = [&](const QRect& at, const QColor& colour) {
    painter.setPen(colour);
    painter.drawText(at, flags, caption);
  };
  // The shadow is drawn first so that the caption lies over it. A disabled caption works the same
  // way, over an emboss copy one pixel right and down.
  if (shadowOffset != 0) draw(area.translated(shadowOffset, shadowOffset), shadowColor);
  if (isEnabled()) {
    draw(area, textColor);
  } else {
    draw(area.translated(1, 1), embossColor);
    draw(area, disabledTextColor);
  }
}

WinRect CVyxLine::Strip() const { return WinRect::FromQRect(SeparatorStrip(size())); }

void CVyxLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw3dRect(painter, Strip(), ThemeDarkColor(), ThemeLightColor());
}

CVyxEdit::CVyxEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  setFrame(false);  // the window frames it
  SetOwner(this);
  QObject::connect(this, &QLineEdit::editingFinished, this, [this] { ShowHeld(); });
}

CVyxEdit::~CVyxEdit() { SetOwner(nullptr); }

std::optional<HeldNumber> CVyxEdit::Rule() const {
  if (!range_) return std::nullopt;
  return HeldNumber{range_->first, range_->second, decimal_};
}

int CVyxEdit::SetText(const QString& text) {
  // The base's SetText is named explicitly, as an unqualified call would come back here.
  CVyxListener::SetText(HeldText(text));
  return 0;
}

void CVyxEdit::SetRange(int lower, int upper) {
  // Once set, this keeps SetSpinRange from changing the bounds until ClearRange resets it.
  ownRange_ = true;
  HoldTo(lower, upper);
}

void CVyxEdit::SetSpinRange(int lower, int upper) {
  if (!ownRange_) HoldTo(lower, upper);
}

void CVyxEdit::HoldTo(int lower, int upper) {
  // Bounds may come in either order: 100 and -5 become -5 to 100. A range equal to the current one
  // returns early and leaves a half-typed text alone.
  const std::pair<int, int> range = std::minmax(lower, upper);
  if (range_ == range) return;
  range_ = range;
  // An edit still empty waits for its value; one that has it shows it held at once.
  if (!text().isEmpty()) ShowHeld();
}

void CVyxEdit::SetDecimal(bool decimal) {
  decimal_ = decimal;
  if (!text().isEmpty()) ShowHeld();
}

int CVyxEdit::GetInt() const {
  const std::optional<HeldNumber> rule = Rule();
  // A number field returns the held value even while the text on screen is still out of range;
  // reading does not rewrite the text.
  return rule ? rule->Whole(text()) : TypedInt();
}

double CVyxEdit::GetFloat() const {
  const std::optional<HeldNumber> rule = Rule();
  return rule ? rule->Value(text()) : CVyxListener::GetFloat();
}

void CVyxEdit::SetInt(int value) { SetText(QString::fromStdString(platform::FormatInt(value))); }

void CVyxEdit::SetFloat(double value, int decimals) { SetText(FloatText(value, decimals)); }

QString CVyxEdit::HeldText(const QString& text) const {
  const std::optional<HeldNumber> rule = Rule();
  // An empty text stays empty only with `keepBlank_` set; otherwise the rule turns it into a
  // number like any other text.
  return rule && !(keepBlank_ && text.isEmpty()) ? rule->Shown(text) : text;
}

void CVyxEdit::ShowHeld() {
  if (range_) CVyxListener::SetText(HeldText(text()));
}

void CVyxEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Typing ends when the edit loses the focus, whether or not a validator found the text acceptable.
  ShowHeld();
}

CVyxGroupBox::CVyxGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), title_(std::make_unique<CVyxLabel>()) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The font, parent and word break are set before the title is measured, since its width decides
// where the frame breaks.
void CVyxGroupBox::LayoutTitle() {
  const QString text = title().left(kGroupTextLimit);
  const QFont own = font();
  title_->SetFont(&own);
  title_->SetParent(this);
  title_->SetWordBreak(false);
  const QSize gap = GroupTitleGap(QFontMetrics(own));
  title_->SetText(text, false);
  WinRect measured;
  title_->CalcTextRect(&measured);
  // An empty title counts as zero wide, whatever the measurement gives.
  const int w = text.isEmpty() ? 0 : measured.Width();
  title_->SetRect({gap.width(), 0, gap.width() + w, measured.Height()});
  frame_ = {0, 0, width(), height()};
  gap_ = {0, 0, gap.width(), gap.height()};
}

void CVyxGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  title_->Paint(painter);
  // Until LayoutTitle has stored a frame there is nothing to draw around the title.
  if (frame_.IsNull()) return;
  const std::vector<QRect> lines =
      GroupFrameLines(frame_.ToQRect().size(), QSize(gap_.Width(), gap_.Height()), title_->Rect().Width());
  for (const QRect& line : lines) painter.fillRect(line.translated(frame_.left, frame_.top), ThemeDarkColor());
  // The light copy goes one pixel right and down and is drawn second, so it covers the dark one
  // where they overlap.
  for (const QRect& line : lines) painter.fillRect(line.translated(frame_.left + 1, frame_.top + 1), ThemeLightColor());
}
