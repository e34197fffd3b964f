/*
 * Shows one colour in a framed box and lets a click replace it, and also paints a two-colour
 * checker into a picture. The question "which colour?" goes to one of two replaceable functions
 * kept for the whole process, or to a well's own callback. Answers from the two functions end in
 * TakePickedColor, which stores the colour, drops the hatch and tells the window; the plain
 * setters only store and repaint. Colours are held with red in the low byte, while pictures want
 * blue first, so GetColorBytes stands between the two.
 */
#include "vyx/color_well.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "picture/picture.h"
#include "vyx/control_paint.h"
#include "vyx/system_fonts.h"
#include "vyx/vyx_window.h"

namespace {

std::optional<QColor> AskDesktop(QWidget* owner, const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, owner);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

// Starts as AskDesktop and is never left empty by the setter, so PickColor calls it without a
// test.
SystemColorChooser& Chooser() {
  static SystemColorChooser chooser = AskDesktop;
  return chooser;
}

// Starts empty, which CColorWell::PickColor takes as the sign to fall back to the desktop's
// chooser.
SuiteColorDialog& SuiteDialog() {
  static SuiteColorDialog dialog;
  return dialog;
}

constexpr int kDefaultTile = 16;

}  // namespace

// Calling an empty std::function throws, so a null chooser puts AskDesktop back.
void SetSystemColorChooser(SystemColorChooser chooser) { Chooser() = chooser ? std::move(chooser) : AskDesktop; }

void SetSuiteColorDialog(SuiteColorDialog dialog) { SuiteDialog() = std::move(dialog); }

CVyxColor::CVyxColor(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background before painting, so paintEvent has to cover every pixel
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(VyxCursor(kDropperCursor));
  SetOwner(this);
}

CVyxColor::~CVyxColor() { SetOwner(nullptr); }

uint8_t* CVyxColor::GetColorBytes(uint8_t* bgr) const {
  // Blue sits in bits 16 to 23: colour 0x00030201 gives the bytes 3, 2, 1.
  bgr[0] = static_cast<uint8_t>(colour_ >> 16);
  bgr[1] = static_cast<uint8_t>(colour_ >> 8);
  bgr[2] = static_cast<uint8_t>(colour_);
  return bgr;
}

void CVyxColor::GetRGB(int* red, int* green, int* blue) const {
  *red = static_cast<int>(colour_ & 0xFF);
  *green = static_cast<int>((colour_ >> 8) & 0xFF);
  *blue = static_cast<int>((colour_ >> 16) & 0xFF);
}

void CVyxColor::SetColor(ColorRef colour) {
  colour_ = colour;
  update();
}

void CVyxColor::SetRGB(int red, int green, int blue) {
  // Only the low byte of each part counts, so 0x112 is stored as 0x12 and cannot spill into its
  // neighbour.
  SetColor(static_cast<ColorRef>(red & 0xFF) | static_cast<ColorRef>(green & 0xFF) << 8 |
           static_cast<ColorRef>(blue & 0xFF) << 16);
}

void CVyxColor::SetColorRGB(uint32_t rgb) {
  // Green stays in place while red and blue change ends: 0x00FF8000 becomes 0x000080FF. The top
  // byte is dropped.
  SetColor((rgb & 0x00FF00) | (rgb & 0xFF) << 16 | (rgb >> 16 & 0xFF));
}

void CVyxColor::SetNoColor(int noColor) {
  noColor_ = noColor;
  update();
}

int CVyxColor::TakePickedColor(ColorRef picked) {
  const ColorRef before = colour_;
  colour_ = picked;
  // Picking the same colour still counts as a change while the hatch shows, because the hatch goes
  // away.
  if (picked == before && noColor_ == 0) return 0;
  noColor_ = 0;
  update();
  // The listener is called last, so it already reads the new colour and a cleared flag.
  if (CVyxListener* window = ParentListener(this)) window->OnValueChanged(this);
  return 1;
}

int CVyxColor::PickColor() {
  const std::optional<QColor> chosen = Chooser()(this, ColorRefToQColor(colour_));
  // A cancelled dialog passes on the current colour, which changes nothing unless the hatch was
  // showing.
  return TakePickedColor(chosen ? QColorToColorRef(*chosen) : colour_);
}

int CColorWell::PickColor() {
  // The callback's result is returned as it is and TakePickedColor is not run, so storing the
  // colour is left to the callback.
  if (callback_ && context_ != nullptr) return callback_(GetColor());
  if (SuiteDialog()) return TakePickedColor(SuiteDialog()(GetColor(), QString::fromUtf8(kSelectColorTitle)));
  return CVyxColor::PickColor();
}

void CVyxColor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PickColor();
}

// Qt sends the second press of a double click here instead of to mousePressEvent; without this a
// quick second click would be lost.
void CVyxColor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PickColor();
}

void CVyxColor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const WinRect r{0, 0, width(), height()};
  Draw3dRect(painter, r, ThemeDarkColor(), ThemeLightColor());
  Draw3dRect(painter, r.Inflated(-1, -1), ThemeDarkColor(), ThemeLightColor());
  Draw3dRect(painter, r.Inflated(-2, -2), Qt::black, Qt::black);
  const QRect swatch = r.Inflated(-3, -3).ToQRect();
  if (noColor_) {
    painter.fillRect(swatch, Qt::black);
    // A pattern brush paints only its lines, so the black fill beneath supplies the gaps.
    painter.fillRect(swatch, QBrush(Qt::white, Qt::DiagCrossPattern));
  } else {
    painter.fillRect(swatch, ColorRefToQColor(colour_));
  }
}

void FillCheckerPattern(CPicture* picture, const CVyxColor* first, const CVyxColor* second, OptionsRecord& options) {
  if (picture == nullptr) return;
  if (first != nullptr) first->GetColorBytes(options.PatternColor0.data());
  if (second != nullptr) second->GetColorBytes(options.PatternColor1.data());
  // The options are completed before the pixels are tested, so a picture without pixels still
  // updates them; a null picture does not.
  if (options.PatternWidth <= 0) options.PatternWidth = kDefaultTile;
  if (options.PatternHeight <= 0) options.PatternHeight = kDefaultTile;
  if (!picture->HasPixels()) return;
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const int tileWidth = options.PatternWidth;
  const int tileHeight = options.PatternHeight;
  const size_t rowBytes = static_cast<size_t>(width) * 3;

  // The two row patterns, each cut at the picture's width whatever the tile width is.
  auto fillRow = [&](uint8_t* row, int startColour) {
    int colour = startColour;
    for (int x = 0; x < width; x += tileWidth, colour ^= 1) {
      const uint8_t* c = colour ? options.PatternColor1.data() : options.PatternColor0.data();
      // The last tile is cut at the edge: at width 40 and tile 16 it runs from 32 to 40, not 48.
      const int end = x + std::min(tileWidth, width - x);
      for (uint8_t* p = row + 3 * static_cast<size_t>(x); p < row + 3 * static_cast<size_t>(end); p += 3)
        std::memcpy(p, c, 3);
      if (end >= width) break;
    }
  };
  fillRow(picture->GetRow(0), 0);
  // This row is the model for the odd bands and exists only when the picture is taller than one
  // tile.
  if (tileHeight < height) fillRow(picture->GetRow(tileHeight), 1);
  for (int y = 1; y < height; ++y) {
    // The model row is already painted, and memcpy must not copy a row onto itself.
    if (y == tileHeight) continue;
    // With height 40 and tile 16, rows 16 to 31 copy row 16 and rows 32 to 39 copy row 0. A tile
    // as tall as the picture makes every quotient 0, so the unpainted model is not used.
    const bool odd = (y / tileHeight) % 2 == 1;
    std::memcpy(picture->GetRow(y), picture->GetRow(odd ? tileHeight : 0), rowBytes);
  }
}
