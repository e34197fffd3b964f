/*
 * Lays out and paints the L of caption and side band around a window, and also draws a bevelled
 * caption button and a label painted straight onto a parent. BandRects derives both bands from the
 * client size; RecalcLayout stores them and places the buttons, each of which shortens title_.
 * SetActive renders the side band once into sidePicture_, and Draw puts down that picture, the
 * shared caption gradient and the title. Layout leaves sidePicture_ as it was, so a new size or
 * title reaches the side band only through a forced SetActive.
 */
#include "vyx/caption_bar.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "engine/pixel_ops.h"
#include "picture/picture_painters.h"
#include "picture/progress.h"
#include "picture/registry.h"
#include "platform/numbers.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/vyx_window.h"
#include "vyx/window_text.h"

namespace {

// Picture rows hold blue first, so a colour is put in that order before it goes to
// FillPictureGradient.
void Bgr(const QColor& colour, uint8_t* out) {
  out[0] = static_cast<uint8_t>(colour.blue());
  out[1] = static_cast<uint8_t>(colour.green());
  out[2] = static_cast<uint8_t>(colour.red());
}

// "red green blue" text; false when it does not hold three numbers.
bool ParseTriplet(const std::string& text, QColor* colour) {
  int values[3];
  size_t at = 0;
  // Each round skips blanks, reads a number and then drops the rest of that word. Text after the
  // third number is ignored, and *colour is written only once all three have been read.
  for (int& value : values) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::optional<int> number = platform::ParseIntPrefix(std::string_view(text).substr(at));
    if (!number) return false;
    value = std::clamp(*number, 0, 255);
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
  }
  *colour = QColor(values[0], values[1], values[2]);
  return true;
}

// Caption picture from black to the caption colour, and side picture the mirror, through the user's
// gradient colour when one is given.
void BuildPair(CPicture& caption, CPicture& side, const QColor& captionColour, bool active) {
  caption.Create(256, 32);
  side.Create(256, 32);
  uint8_t black[3] = {0, 0, 0};
  uint8_t c[3];
  Bgr(captionColour, c);
  QColor gradient;
  // A value that is not stored comes back as the default triplet, so the plain two-colour run
  // below is for stored text that does not parse.
  if (ParseTriplet(GetGradientTitleColor(active), &gradient)) {
    uint8_t g[3];
    Bgr(gradient, g);
    FillPictureGradient(&caption, 0, 0, 128, 32, black, c);
    FillPictureGradient(&caption, 128, 0, 256, 32, c, g);
    FillPictureGradient(&side, 0, 0, 128, 32, g, c);
    FillPictureGradient(&side, 128, 0, 256, 32, c, black);
  } else {
    FillPictureGradient(&caption, 0, 0, 256, 32, black, c);
    FillPictureGradient(&side, 0, 0, 256, 32, c, black);
  }
}

}  // namespace

std::string GetGradientTitleColor(bool active) {
  return ReadRegistryString(RegistryRoot::CurrentUser, kCaptionColorsKey,
                            active ? "GradientActiveTitle" : "GradientInActiveTitle",
                            active ? "16 132 208" : "181 181 181")
      .substr(0, 511);
}

// The pixels of activeCaption stand for all four pictures: once it has them, nothing is rebuilt,
// even if the system or stored colours change. The reference stays good for the whole process.
const CaptionGradients& BuildCaptionGradients() {
  static CaptionGradients gradients;
  if (!gradients.activeCaption.HasPixels()) {
    BuildPair(gradients.activeCaption, gradients.activeSide, GetSysColor(SysColor::kActiveCaption), true);
    BuildPair(gradients.inactiveCaption, gradients.inactiveSide, GetSysColor(SysColor::kInactiveCaption), false);
  }
  return gradients;
}

// The owner must already be able to answer its size, content rectangle and tool-window state here.
// No button is placed yet, as buttons_ is still empty.
CVyxCaptionBar::CVyxCaptionBar(CVyxWindow* owner) : owner_(owner) { RecalcLayout(); }

// Both bands start at 4, 4 and share the corner square. With a band height of 17, a 200 x 100
// client gives a caption from 4, 4 to 197, 21 and a side band from 4, 4 to 21, 96.
void CVyxCaptionBar::BandRects(QSize client, bool toolWindow, WinRect* caption, WinRect* side) {
  const WinRect r{1, 1, client.width(), client.height()};
  const int cy = toolWindow ? kSmallCaptionHeight : kCaptionHeight;
  *caption = {r.left + 3, r.top + 3, r.right - 3, r.top + 3 + cy - 2};
  *side = {caption->left, caption->top, caption->left + caption->Height(), r.bottom - 4};
}

WinRect CVyxCaptionBar::InnerRectOf(QSize client, bool toolWindow) {
  WinRect caption;
  WinRect side;
  BandRects(client, toolWindow, &caption, &side);
  // The 7 is the band's offset of 4 plus a gap of 3: a side band 17 wide ends at 21 and the
  // content starts at 24. Right and bottom run to the client edge without a margin.
  return {side.Width() + 7, caption.Height() + 7, client.width(), client.height()};
}

void CVyxCaptionBar::RecalcLayout() {
  content_ = owner_->GetContentRect(0);
  BandRects(owner_->size(), owner_->IsToolWindow(), &caption_, &side_);
  // The title gets the full caption width back before the loop, because PlaceButton only ever cuts
  // its right end.
  title_ = caption_;
  title_.left += 1;
  for (size_t k = 0; k < buttons_.size(); ++k) PlaceButton(buttons_[k], static_cast<int>(k) + 1);
}

// Positions count from 1 at the right end. In a caption 17 high a button is 13 square and takes a
// step of 15, so the second starts 30 left of the caption's right edge. The title ends 2 before
// the button placed last, so buttons must be placed in rising position.
void CVyxCaptionBar::PlaceButton(QWidget* button, int position) {
  const int s = caption_.Height() - 4;
  const int x = caption_.right - position * (s + 2);
  button->setGeometry(x, caption_.top + 2, s, s);
  title_.right = x - 2;
  owner_->AddCaptionControl(button, 0);
}

void CVyxCaptionBar::Update() {
  RecalcLayout();
  BuildCaptionGradients();
}

void CVyxCaptionBar::AddButton(QWidget* button) {
  buttons_.push_back(button);
  PlaceButton(button, static_cast<int>(buttons_.size()));
}

int CVyxCaptionBar::SetActive(int active, int force) {
  if (active == active_ && !force) return 0;
  // Stored before rendering, since DrawTitleAt picks the text colour from active_.
  active_ = active;
  const CaptionGradients& gradients = BuildCaptionGradients();
  const int length = side_.Height();
  const int thickness = side_.Width();
  // An image without area cannot be painted on, so the old picture is dropped; the state has still
  // changed, hence the 1.
  if (length <= 0 || thickness <= 0) {
    sidePicture_.Clear();
    return 1;
  }
  // A horizontal strip as long as the side band is tall, turned a quarter turn counter-clockwise: the
  // title then reads upward and the gradient's black end meets the caption band's at the corner.
  QImage strip(length, thickness, QImage::Format_RGB32);
  {
    QPainter painter(&strip);
    DrawPicture(painter, QRect(0, 0, length, thickness), active_ ? &gradients.activeSide : &gradients.inactiveSide);
    // The shift moves the caption's left edge and the title's top to the strip's origin. The title
    // rectangle keeps its width, so the room taken by caption buttons limits the side title too,
    // if the strip does not end first.
    DrawTitleAt(painter, -caption_.left, -title_.top);
  }
  // The painter's block has ended by now, so the strip is complete when it is read. If either step
  // fails, the picture is emptied and no unturned strip stays behind.
  if (!BitmapToPicture(&sidePicture_, &strip) || !RotatePictureLeft(&sidePicture_, &SilentProgressOps))
    sidePicture_.Clear();
  return 1;
}

void CVyxCaptionBar::Draw(QPainter& painter) {
  const CaptionGradients& gradients = BuildCaptionGradients();
  // The side band goes first, so that the caption band covers the corner square they share.
  DrawPicture(painter, side_.ToQRect(), &sidePicture_);
  DrawPicture(painter, caption_.ToQRect(), active_ ? &gradients.activeCaption : &gradients.inactiveCaption);
  DrawTitleAt(painter, 0, 0);
}

void CVyxCaptionBar::DrawTitleAt(QPainter& painter, int dx, int dy) {
  painter.save();
  painter.setFont(owner_->IsToolWindow() ? SmallCaptionFont() : CaptionFont());
  painter.setPen(GetSysColor(active_ ? SysColor::kCaptionText : SysColor::kInactiveCaptionText));
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(title_.Moved(dx, dy).ToQRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   owner_->windowTitle().left(kMaxCaptionText));
  painter.restore();
}

void CVyxCaptionBar::GetRects(WinRect* caption, WinRect* side) const {
  if (caption != nullptr) *caption = caption_;
  if (side != nullptr) *side = side_;
}

WinRect CVyxCaptionBar::GetInnerRect() const { return InnerRectOf(owner_->size(), owner_->IsToolWindow()); }

CVyxCaptionButton::CVyxCaptionButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  // QPushButton is auto-default inside a QDialog, where Enter could press it. Together with the
  // focus policy this keeps caption buttons out of keyboard handling.
  setAutoDefault(false);
  setFocusPolicy(Qt::NoFocus);
  setCursor(VyxCursor(kPointingHandCursor));
}

void CVyxCaptionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const WinRect box{0, 0, width(), height()};
  painter.fillRect(rect(), GetSysColor(SysColor::kButtonFace));
  const bool down = isDown();
  Draw3dRect(painter, box, down ? Qt::black : Qt::white, down ? Qt::white : Qt::black);
  Draw3dRect(painter, box.Inflated(-1, -1), down ? GetSysColor(SysColor::kButtonShadow) : GetSysColor(SysColor::kButtonFace),
             down ? GetSysColor(SysColor::kButtonFace) : GetSysColor(SysColor::kButtonShadow));
  QFont font = SmallCaptionFont();
  // The text follows the button's height, 9 pixels in a button 13 high. The floor of 6 keeps the
  // size positive, as setPixelSize requires.
  font.setPixelSize(std::max(6, height() - 4));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(isEnabled() ? Qt::black : GetSysColor(SysColor::kButtonShadow));
  painter.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text());
}

CVyxLabel::CVyxLabel(QWidget* control, int tag) : tag_(tag), backColor_(Qt::black) {
  LogFont record;
  record.weight = 400;
  font_ = FontFromLogFont(record);
  if (control != nullptr) Attach(control, tag);
}

// Takes a snapshot of the control's parent and geometry and does not keep the control, so later
// moves of it are not followed. The control must not be null.
void CVyxLabel::Attach(QWidget* control, int tag) {
  parent_ = control->parentWidget();
  rect_ = WinRect::FromQRect(control->geometry());
  enabled_ = true;
  tag_ = tag;
}

void CVyxLabel::Invalidate() const {
  if (parent_ != nullptr) parent_->update(rect_.ToQRect());
}

void CVyxLabel::SetText(const QString& text, bool invalidate) {
  if (text == text_) return;
  text_ = text;
  if (invalidate) Invalidate();
}

void CVyxLabel::SetBackColor(const QColor& colour, bool invalidate) {
  if (colour == backColor_ && colour.isValid() == backColor_.isValid()) return;
  backColor_ = colour;
  transparent_ = !colour.isValid();
  if (invalidate) Invalidate();
}

void CVyxLabel::SetTextColor(const QColor& colour, bool invalidate) {
  if (colour == textColor_) return;
  textColor_ = colour;
  if (invalidate) Invalidate();
}

void CVyxLabel::SetFormat(int flags, bool invalidate) {
  format_ = flags;
  if (invalidate) Invalidate();
}

void CVyxLabel::SetFont(const QFont* font) {
  if (font != nullptr) font_ = *font;
}

// Measuring and painting both go through here, so they wrap alike.
int CVyxLabel::DrawFlags() const { return format_ | (wordBreak_ ? Qt::TextWordWrap : 0); }

int CVyxLabel::CalcTextRect(WinRect* out) const {
  if (parent_ == nullptr) return 0;
  const QFontMetrics metrics(font_);
  // With word break on, the narrow box puts each word on its own line: "Three small words"
  // measures three lines high. With it off, the same text measures one line.
  const QRect bounds = metrics.boundingRect(QRect(0, 0, 1, 1), DrawFlags(), text_);
  *out = {0, 0, std::max(1, bounds.width()), std::max(1, bounds.height())};
  return 1;
}

void CVyxLabel::Paint(QPainter& painter) const {
  if (!transparent_) painter.fillRect(rect_.ToQRect(), backColor_);
  if (!icon_.isNull()) painter.drawPixmap(rect_.left, rect_.top, icon_.pixmap(32, 32));
  if (text_.isEmpty()) return;
  painter.save();
  painter.setFont(font_);
  painter.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics metrics(font_);
  const int h = metrics.boundingRect(rect_.ToQRect(), DrawFlags(), text_).height();
  WinRect text = rect_;
  // Centres the text block and lifts it by one pixel: a rectangle at top 10, 40 high, with text 16
  // high gives 10 + 20 - 8 - 1 = 21. The icon takes no room away from the text.
  text.top = rect_.top + rect_.Height() / 2 - h / 2 - 1;
  text.bottom = text.top + h;
  auto draw = [&](const WinRect& at, const QColor& colour) {
    painter.setPen(colour);
    painter.drawText(at.ToQRect(), DrawFlags(), text_);
  };
  if (shadowOffset_ != 0) draw(text.Moved(shadowOffset_, shadowOffset_), shadowColor_);
  if (enabled_) {
    draw(text, textColor_);
  } else {
    // The light copy lies one pixel down and right and must go first, so that the dark text covers
    // it and leaves only a light edge.
    draw(text.Moved(1, 1), embossLight_);
    draw(text, embossDark_);
  }
  painter.restore();
}
