/*
 * Follows the left mouse button and paints the glyph and bitmap buttons to match. Both override
 * event(), let TrackPressed work out the new pressed state, and repaint only when SetPressed sees
 * a change; the event then goes on to the Qt base class, which decides about clicks. The glyph
 * button shows its disabled look by moving to the neighbouring theme key, while the bitmap button
 * loads its three pictures together and ShownPicture chooses among them at paint time.
 */
#include "vyx/push_buttons.h"

#include <QMouseEvent>
#include <QPainter>

#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/theme_client.h"
#include "vyx/vyx_window.h"

namespace {

// The pressed state after a mouse event: set by the left button going down, cleared by it coming up,
// and while it is held, set inside the button and cleared outside.
int TrackPressed(const QEvent* event, const QWidget* button, int pressed) {
  // Events of other kinds, such as paint or timer events, pass through here too and leave the
  // state as it was.
  const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
  if (mouse == nullptr) return pressed;
  switch (event->type()) {
    case QEvent::MouseButtonPress: return mouse->button() == Qt::LeftButton ? 1 : pressed;
    case QEvent::MouseButtonRelease: return mouse->button() == Qt::LeftButton ? 0 : pressed;
    case QEvent::MouseMove:
      if (!(mouse->buttons() & Qt::LeftButton)) return pressed;
      // Qt keeps sending moves to the widget where the button went down, even from outside it, so
      // the position has to be tested against the button's own rectangle.
      return button->rect().contains(mouse->position().toPoint()) ? 1 : 0;
    default: return pressed;
  }
}

}  // namespace

CVyxButton::CVyxButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);  // Enter never presses a button of a Vyx dialog
  setCursor(VyxCursor(kPointingHandCursor));
  SetOwner(this);
}

CVyxButton::~CVyxButton() { SetOwner(nullptr); }

CVyxSysButton::CVyxSysButton(const QString& toolTipText, QWidget* parent) : CVyxButton(toolTipText, parent) {
  // The text is never painted: the window turns it into the button's tool tip when it frames it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVyxSysButton::SetThemeKey(int key) {
  if (key == -1) return;
  themeKey_ = key;
  glyph_ = std::make_unique<CPicture>();
  // Rendered for the size the button has now, so the button should have its final size before the
  // key is set. A new picture is made on each call, even for the same key.
  RenderThemePicture(key, glyph_.get(), width() - 3, height() - 3, GetSysColor(SysColor::kButtonFace));
  update();
}

void CVyxSysButton::EnableWindow(bool enable) {
  // The key moves relative to its present value, so a repeated call must stop here: disabling
  // twice from 2060 would otherwise reach 2062 instead of 2061.
  if ((enable ? 1 : 0) == enabled_) return;
  enabled_ = enable ? 1 : 0;
  SetThemeKey(enable ? themeKey_ - 1 : themeKey_ + 1);
  setEnabled(enable);
}

void CVyxSysButton::SetPressed(int pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

bool CVyxSysButton::event(QEvent* event) {
  // Done before the base class handles the event, so a click handler run by the release already
  // finds the button up.
  SetPressed(TrackPressed(event, this, pressed_));
  return CVyxButton::event(event);
}

void CVyxSysButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor highlight = GetSysColor(SysColor::kButtonHighlight);
  const QColor shadow = GetSysColor(SysColor::kButtonShadow);
  const QColor face = GetSysColor(SysColor::kButtonFace);
  WinRect r{0, 0, width(), height()};
  if (pressed_) {
    Draw3dRect(painter, r, Qt::black, highlight);
    Draw3dRect(painter, r.Inflated(-1, -1), shadow, face);
    r = r.Inflated(-2, -2);
    // Both branches leave a face of the same size, one pixel apart: at 24 x 24 it is 3, 3, 22, 22
    // pressed and 2, 2, 21, 21 raised. The glyph centred in it therefore moves by exactly one
    // pixel.
    r = {r.left + 1, r.top + 1, r.right, r.bottom};
  } else {
    Draw3dRect(painter, r, highlight, Qt::black);
    Draw3dRect(painter, r.Inflated(-1, -1), face, shadow);
    r = r.Inflated(-2, -2);
    r = {r.left, r.top, r.right - 1, r.bottom - 1};
  }
  painter.fillRect(r.ToQRect(), face);
  if (glyph_ != nullptr && glyph_->HasPixels()) {
    const int w = glyph_->GetWidth();
    const int h = glyph_->GetHeight();
    // Each width and height is halved on its own: a 16-pixel glyph in a raised 24-pixel button
    // starts at 2 + 9 - 8 = 3.
    const QRect at(r.left + (r.Width() >> 1) - (w >> 1), r.top + (r.Height() >> 1) - (h >> 1), w, h);
    DrawPicture(painter, at, glyph_.get());
  }
}

COvXButton::COvXButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(VyxCursor(kPointingHandCursor));
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetOwner(this);
}

COvXButton::~COvXButton() { SetOwner(nullptr); }

void COvXButton::SetThemeImages(int key, bool redraw) {
  // The old pictures are freed here, so a pointer obtained from ShownPicture before this call must
  // not be used after it.
  normal_ = std::make_unique<CPicture>();
  pressedPicture_ = std::make_unique<CPicture>();
  disabled_ = std::make_unique<CPicture>();
  CopyThemePicture(key, normal_.get());
  CopyThemePicture(key + 1, pressedPicture_.get());
  CopyThemePicture(key + 2, disabled_.get());
  // The normal picture alone sets the button's size; the other two are drawn at their own sizes
  // from the same corner.
  width_ = normal_->GetWidth();
  height_ = normal_->GetHeight();
  resize(width_ + 4, height_ + 4);
  if (redraw) update();
}

void COvXButton::SetCheck(int state) {
  if (state == checked_) return;
  checked_ = state;
  update();
}

void COvXButton::EnableWindow(bool enable) {
  // Needs no test for an unchanged state, unlike the glyph button, because no key is stepped.
  enabled_ = enable ? 1 : 0;
  update();
  setEnabled(enable);
}

const CPicture* COvXButton::ShownPicture() const {
  // Disabled wins over pressed and latched. Before SetThemeImages has run, all three pictures are
  // null and so is the answer.
  if (!enabled_) return disabled_.get();
  return (pressed_ || checked_) ? pressedPicture_.get() : normal_.get();
}

void COvXButton::SetPressed(int pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

bool COvXButton::event(QEvent* event) {
  SetPressed(TrackPressed(event, this, pressed_));
  return QAbstractButton::event(event);
}

void COvXButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  WinRect r{0, 0, width(), height()};
  // Until pictures are set there is no size to go by, so the plain face and the frames below take
  // the whole widget.
  if (width_ == 0) painter.fillRect(rect(), GetSysColor(SysColor::kButtonFace));
  if (width_ != 0) {
    r = {0, 0, width_ + 4, height_ + 4};
    painter.fillRect(r.ToQRect(), Qt::black);
    const CPicture* shown = ShownPicture();
    if (shown != nullptr && shown->HasPixels())
      DrawPicture(painter, QRect(r.left + 2, r.top + 2, shown->GetWidth(), shown->GetHeight()), shown);
  }
  // The two frames fill the outer two pixels, which is why the picture starts at (2, 2).
  Draw3dRect(painter, r, GetSysColor(SysColor::kButtonShadow), GetSysColor(SysColor::kButtonHighlight));
  Draw3dRect(painter, r.Inflated(-1, -1), Qt::black, GetSysColor(SysColor::kButtonFace));
}
