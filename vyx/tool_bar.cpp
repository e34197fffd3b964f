/*
 * Shows a tool bar whose buttons are pictures rendered in advance, with QToolBar left to do the
 * layout and the dragging. Create reads a table ended by id -1, renders four looks per button from
 * the theme, which must therefore be loaded first, and adds one placeholder widget per entry to
 * hold its place. State bits on each button choose the look to paint, and they change through
 * SetState, which also repaints. Mouse events move the hot and pressed bits by way of
 * TrackPointer, and a release over the button that was pressed sends its command.
 */
#include "vyx/tool_bar.h"

#include <QHelpEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolBar>
#include <QToolTip>

#include <algorithm>
#include <cstring>

#include "engine/pixel_ops.h"
#include "picture/picture_painters.h"
#include "vyx/command_target.h"
#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"
#include "vyx/system_look.h"
#include "vyx/theme_client.h"

namespace {

// The gap a separator keeps between buttons.
constexpr int kSeparatorSize = 8;

// Picture rows hold blue, green, red, so the colour is written in that order.
void Bgr(const QColor& colour, uint8_t* out) {
  out[0] = static_cast<uint8_t>(colour.blue());
  out[1] = static_cast<uint8_t>(colour.green());
  out[2] = static_cast<uint8_t>(colour.red());
}

// Each channel halfway toward white: (c + 255) x 0.5, truncated.
void LightBgr(const QColor& colour, uint8_t* out) {
  // A channel of 192, for example, becomes 447 x 0.5 = 223.5, stored as 223.
  Bgr(colour, out);
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::clamp(static_cast<int>((out[c] + 255) * 0.5), 0, 255));
}

// The theme picture of the key placed into the work picture; the library's copy is released at once.
void PlaceThemePicture(CPicture* work, int key) {
  CPicture source;
  // When the key gives no picture the source stays empty, and the work picture comes out wholly
  // clear.
  CopyThemePicture(key, &source);
  PlaceButtonPicture(work, &source);
}

}  // namespace

// Places the source two pixels short of the work picture's right and bottom edges and cuts off
// what sticks out at the left or top. The rest of the work picture is clear, so a later blend
// shows the ground there.
void PlaceButtonPicture(CPicture* work, const CPicture* source) {
  const int width = work->GetWidth();
  const int height = work->GetHeight();
  const uint8_t black[3] = {0, 0, 0};
  FillPictureSolidRect(work, 0, 0, width, height, black);
  if (!work->HasAlpha() && !work->CreateAlpha()) return;
  std::memset(work->GetAlphaPlane(), 0, static_cast<size_t>(width) * height);
  if (source == nullptr || !source->HasPixels()) return;
  const int dx = width - source->GetWidth() - 2;
  const int dy = height - source->GetHeight() - 2;
  // Source columns first to last - 1 are those that land inside the work picture. With both 24
  // wide, dx is -2 and first is 2, so columns 2 to 23 land on 0 to 21; a source 16 wide has dx 6
  // and lands whole on 6 to 21.
  const int first = std::max(0, -dx);
  const int last = std::min<int>(source->GetWidth(), width - dx);
  for (int y = std::max(0, -dy); y < source->GetHeight() && y + dy < height; ++y) {
    if (first >= last) break;
    std::memcpy(work->GetRow(y + dy) + 3 * (first + dx), source->GetRow(y) + 3 * first, 3u * (last - first));
    uint8_t* alpha = work->GetAlphaRow(y + dy) + first + dx;
    // A source without alpha counts as opaque where it lands.
    if (source->HasAlpha())
      std::memcpy(alpha, source->GetAlphaRow(y) + first, static_cast<size_t>(last - first));
    else
      std::memset(alpha, 255, static_cast<size_t>(last - first));
  }
}

CVyxToolBar::CVyxToolBar() {
  // Without tracking, moves would arrive only while a mouse button is held and nothing could turn
  // hot. The hover attribute brings the HoverMove events that event() uses for the cursor.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation o) { vertical_ = o == Qt::Vertical; });
}

CVyxToolBar::~CVyxToolBar() = default;

int CVyxToolBar::Create(QWidget* parent, const ToolBarEntry* table) {
  if (table == nullptr) return 0;
  setParent(parent);
  // The table is kept by pointer and not copied, so it has to stay valid as long as
  // BuildButtonPictures may read it.
  table_ = table;
  buttons_.clear();
  for (const ToolBarEntry* entry = table; entry->id != -1; ++entry) {
    auto button = std::make_unique<ToolBarButton>();
    button->id = entry->id;
    // Id 0 marks a separator, which gets no pictures; StatePicture answers null for it.
    if (entry->id != 0) {
      button->normal = std::make_unique<CPicture>();
      button->disabled = std::make_unique<CPicture>();
      button->hot = std::make_unique<CPicture>();
      button->pressed = std::make_unique<CPicture>();
    }
    buttons_.push_back(std::move(button));
  }
  // Pictures come first because they set the button size the placeholders need. On failure no
  // placeholder exists yet, and GetItemRect answers an empty rectangle for every entry.
  if (!BuildButtonPictures()) return 0;
  setIconSize(ImageSize());
  layout()->setSpacing(0);
  for (auto& button : buttons_) {
    // An empty place in the layout: the bar paints the button and takes its mouse events.
    button->slot = new QWidget(this);
    // Mouse events pass through the placeholder, so the bar itself receives them in its own
    // coordinates.
    button->slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (button->id == 0)
      button->slot->setFixedSize(kSeparatorSize, kSeparatorSize);
    else
      button->slot->setFixedSize(ButtonSize());
    addWidget(button->slot);
  }
  return 1;
}

// Works in two passes: the first finds the common button size from the largest theme picture, the
// second renders every button's looks at that size. A table of separators alone succeeds without
// pictures; one with buttons fails when no key gives a picture.
int CVyxToolBar::BuildButtonPictures() {
  int width = 0;
  int height = 0;
  for (const ToolBarEntry* entry = table_; entry->id != -1; ++entry) {
    if (entry->id == 0) continue;
    CPicture picture;
    if (!CopyThemePicture(entry->key, &picture)) continue;
    width = std::max<int>(width, picture.GetWidth());
    height = std::max<int>(height, picture.GetHeight());
  }
  buttonWidth_ = static_cast<uint16_t>(width);
  // The two extra rows make up for the bottom margin in PlaceButtonPicture: for the tallest
  // picture dy is 0, so no row is cut off.
  buttonHeight_ = static_cast<uint16_t>(height + 2);
  bool anyButton = false;
  for (const auto& button : buttons_) anyButton = anyButton || button->id != 0;
  if (!anyButton) return 1;
  CPicture face;
  CPicture work;
  if (width == 0 || !face.Create(width, buttonHeight_) || !work.Create(width, buttonHeight_) || !work.CreateAlpha())
    return 0;

  const int w = width;
  const int h = buttonHeight_;
  uint8_t faceColour[3], highlight[3], shadow[3], lightHighlight[3], lightCaption[3];
  Bgr(GetSysColor(SysColor::kButtonFace), faceColour);
  Bgr(GetSysColor(SysColor::kButtonHighlight), highlight);
  Bgr(GetSysColor(SysColor::kButtonShadow), shadow);
  LightBgr(GetSysColor(SysColor::kButtonHighlight), lightHighlight);
  LightBgr(GetSysColor(SysColor::kActiveCaption), lightCaption);
  const uint8_t black[3] = {0, 0, 0};

  for (size_t k = 0; k < buttons_.size(); ++k) {
    ToolBarButton& button = *buttons_[k];
    if (button.id == 0) continue;
    // Create adds one button per table entry in the same order, so index k fits both lists.
    const int key = table_[k].key;

    // The normal look is the picture in gray; colour appears only in the hot and pressed looks.
    // Graying changes the work picture itself, so each look places its picture anew.
    PlaceThemePicture(&work, key);
    MakeGrayPicture(&work);
    FillPictureSolidRect(&face, 0, 0, w, h, faceColour);
    BlendPictureOver(&face, &work);
    button.normal->Copy(&face);

    // The disabled look has a theme picture of its own, under the key after the normal one.
    PlaceThemePicture(&work, key + 1);
    FillPictureSolidRect(&face, 0, 0, w, h, faceColour);
    BlendPictureOver(&face, &work);
    button.disabled->Copy(&face);

    // Sunken: face at the top to the light highlight at the bottom; raised: the light caption colour
    // at the top to the face at the bottom. Both inside a black ring.
    auto framed = [&](const uint8_t* top, const uint8_t* bottom, const uint8_t* topLeft, const uint8_t* bottomRight,
                      CPicture* out) {
      PlaceThemePicture(&work, key);
      FillPictureGradientV(&face, 0, 0, w - 1, h - 1, top, bottom);
      BlendPictureOver(&face, &work);
      DrawPictureFrame(&face, 0, 0, w - 1, h - 1, topLeft, bottomRight);
      DrawPictureBorder(&face, 1, 1, w - 2, h - 2, black, 1);
      out->Copy(&face);
    };
    // The two looks swap their edge colours: shadow at top left makes the button look sunken,
    // highlight there makes it look raised.
    framed(faceColour, lightHighlight, shadow, highlight, button.pressed.get());
    framed(lightCaption, faceColour, highlight, shadow, button.hot.get());
  }
  return 1;
}

// Gives the first match or -1. All separators share id 0, so only button ids pick out a single
// entry.
int CVyxToolBar::FindButton(int id) const {
  for (size_t k = 0; k < buttons_.size(); ++k)
    if (buttons_[k]->id == id) return static_cast<int>(k);
  return -1;
}

void CVyxToolBar::SetState(int index, int state) {
  // The index is not checked, so callers pass one from FindButton, ButtonAt or hot_ once they have
  // ruled out -1.
  ToolBarButton& button = *buttons_[index];
  // Pointer moves within one button keep its state, and this return spares a repaint for each of
  // them.
  if (button.state == state) return;
  button.state = state;
  update(QRect(GetItemRect(index).topLeft(), QSize(buttonWidth_, buttonHeight_)));
}

void CVyxToolBar::EnableButton(int id, bool enable) {
  const int index = FindButton(id);
  if (index == -1) return;
  const int state = buttons_[index]->state;
  // Only the disabled bit changes, so a checked button is still checked after being disabled and
  // enabled again.
  SetState(index, enable ? state & ~kButtonDisabled : state | kButtonDisabled);
}

void CVyxToolBar::CheckButton(int id, bool check) {
  const int index = FindButton(id);
  if (index == -1) return;
  const int state = buttons_[index]->state;
  SetState(index, check ? state | kButtonChecked : state & ~kButtonChecked);
}

void CVyxToolBar::SetButtonToolTip(int id, const QString& text) {
  const int index = FindButton(id);
  if (index != -1) buttons_[index]->toolTip = text;
}

QRect CVyxToolBar::GetItemRect(int index) const {
  if (index < 0 || index >= ButtonCount()) return QRect();
  const QWidget* slot = buttons_[index]->slot;
  // A button whose placeholder is not visible gets an empty rectangle, so it is neither painted
  // nor hit.
  return slot != nullptr && slot->isVisible() ? slot->geometry() : QRect();
}

int CVyxToolBar::ButtonAt(QPoint point) const {
  for (int k = 0; k < ButtonCount(); ++k)
    if (buttons_[k]->id != 0 && GetItemRect(k).contains(point)) return k;
  return -1;
}

const CPicture* CVyxToolBar::StatePicture(int index) const {
  const ToolBarButton& button = *buttons_[index];
  if (button.id == 0) return nullptr;
  // The order of the tests is the rank of the looks: disabled beats pressed or checked, which
  // beats hot. A checked button under the pointer thus keeps its sunken look.
  if (button.state & kButtonDisabled) return button.disabled.get();
  if (button.state & (kButtonPressed | kButtonChecked)) return button.pressed.get();
  if (button.state & kButtonHot) return button.hot.get();
  return button.normal.get();
}

// Keeps at most one button hot, with its index in hot_ or -1 there. Moving from button 0 to button
// 1 strips the hot and pressed bits from 0 before 1 gets its own; a disabled button gets neither.
void CVyxToolBar::TrackPointer(QPoint point, bool leftDown) {
  const int a = ButtonAt(point);
  if (rect().contains(point) && a != -1) {
    if (!capturing_ && leftDown) capturing_ = true;  // Qt keeps the pointer while the button is held
    if (hot_ != -1 && hot_ != a) SetState(hot_, buttons_[hot_]->state & ~(kButtonHot | kButtonPressed));
    if (buttons_[a]->state & kButtonDisabled) {
      hot_ = -1;
    } else {
      SetState(a, buttons_[a]->state | kButtonHot | (leftDown ? kButtonPressed : 0));
      hot_ = a;
    }
    return;
  }
  capturing_ = false;
  if (hot_ != -1) SetState(hot_, buttons_[hot_]->state & ~(kButtonHot | kButtonPressed));
  hot_ = -1;
}

void CVyxToolBar::UpdateCursor(QPoint point) {
  const int a = ButtonAt(point);
  // Away from the buttons the cursor is left alone, so the drag cursor set by QToolBar can stay.
  if (a == -1) return;
  setCursor(VyxCursor(buttons_[a]->state & kButtonDisabled ? kNoEntryCursor : kPointingHandCursor));
}

bool CVyxToolBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int a = ButtonAt(help->pos());
    if (a != -1 && !buttons_[a]->toolTip.isEmpty())
      QToolTip::showText(help->globalPos(), buttons_[a]->toolTip, this, GetItemRect(a));
    else
      QToolTip::hideText();
    return true;
  }
  // The base class goes first, since UpdateCursor has to have the last word on the cursor.
  const bool result = QToolBar::event(event);
  // The bar's own hover handling sets or clears the drag cursor; over a button the hand wins.
  if (event->type() == QEvent::HoverMove) UpdateCursor(static_cast<QHoverEvent*>(event)->position().toPoint());
  return result;
}

void CVyxToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), GetSysColor(SysColor::kButtonFace));
  // The base paintEvent is not called, so the drag handle has to be drawn here.
  if (isMovable()) {
    QStyleOptionToolBar option;
    initStyleOption(&option);
    option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    if (option.rect.isValid()) style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
  }
  for (int k = 0; k < ButtonCount(); ++k) {
    const CPicture* picture = StatePicture(k);
    const QRect item = GetItemRect(k);
    // Separators have no picture and hidden buttons no rectangle; for both the background is all
    // that shows.
    if (picture == nullptr || item.isEmpty()) continue;
    DrawPicture(painter, QRect(item.topLeft(), QSize(picture->GetWidth(), picture->GetHeight())), picture);
  }
}

void CVyxToolBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  TrackPointer(point, (event->buttons() & Qt::LeftButton) != 0);
  UpdateCursor(point);
  QToolBar::mouseMoveEvent(event);
}

void CVyxToolBar::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int a = ButtonAt(point);
  if (event->button() != Qt::LeftButton || a == -1) {
    // A press beside the buttons goes to QToolBar, which may start dragging the bar.
    QToolBar::mousePressEvent(event);
    return;
  }
  TrackPointer(point, true);
  // A press on a disabled button is taken, so it does not drag the bar, but it is not remembered
  // and its release sends nothing.
  pressedButton_ = buttons_[a]->state & kButtonDisabled ? -1 : a;
  event->accept();
}

void CVyxToolBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressedButton_ == -1) {
    QToolBar::mouseReleaseEvent(event);
    return;
  }
  const int pressed = pressedButton_;
  pressedButton_ = -1;
  capturing_ = false;
  // The pressed look ends with the click; the pointer may still keep the button hot.
  SetState(pressed, buttons_[pressed]->state & ~kButtonPressed);
  const QPoint point = event->position().toPoint();
  const int a = ButtonAt(point);
  TrackPointer(point, false);
  event->accept();
  // The command goes out last, once the bar's own state is settled, and only if the pointer is
  // still on the button where the press began. Sliding off before letting go cancels the click.
  if (a == pressed && !(buttons_[a]->state & kButtonDisabled)) SendCommand(this, buttons_[a]->id);
}

void CVyxToolBar::leaveEvent(QEvent* event) {
  // During a press the moves keep coming from outside the bar and TrackPointer handles them.
  // Otherwise the point (-1, -1), which lies outside the bar, clears the hot button.
  if (pressedButton_ == -1) TrackPointer(QPoint(-1, -1), false);
  QToolBar::leaveEvent(event);
}
