/*
 * Draws styled text with Qt and turns the result into a picture or a sprite. TextFont builds the
 * font, RenderText measures the text with it and draws into a bitmap of that size, and
 * RenderTextSprite uses a final rendering as the alpha mask over one flat colour. The final flag
 * must reach both the font and the size check, because it doubles the pixels. A failure at one
 * stage comes back as null and is passed on.
 */
#include "dialogs/text_render.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "engine/convolution.h"
#include "engine/pixel_ops.h"
#include "picture/picture.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "vyx/picture_bitmap.h"

namespace {

constexpr uint8_t kWhite[3] = {255, 255, 255};
constexpr uint8_t kBlack[3] = {0, 0, 0};

// Colours are stored blue first, while QColor takes red first, hence the reversed indexes.
QColor ToColor(const uint8_t* bgr) { return QColor(bgr[2], bgr[1], bgr[0]); }

// The largest font the font engine measures and draws reliably; beyond it its metrics overflow.
constexpr int kMaxFontPixels = 16000;

// Integer arithmetic runs left to right, so the division truncates before the doubling: height 20
// gives 26 for a preview and 52, not 53, for the final rendering.
int FontPixels(const TextStyle& style, bool final) { return std::clamp(style.height, 0, kMaxTextSize) * 4 / 3 * (final ? 2 : 1); }

int AlignmentFlags(int mode) {
  // A mode that is neither right nor centred falls back to left.
  const int horizontal = mode == kTextRight ? Qt::AlignRight : mode == kTextCentred ? Qt::AlignHCenter : Qt::AlignLeft;
  return horizontal | Qt::AlignTop;
}

}  // namespace

QFont TextFont(const TextStyle& style, bool final) {
  const int factor = final ? 2 : 1;
  // Capped here, whereas RenderText tests the uncapped size. Height 7000 is 9333 pixels in a
  // preview, but 18666 in the final rendering, which RenderText refuses.
  const int height = std::min(FontPixels(style, final), kMaxFontPixels);
  const int width = std::clamp(style.width, 0, kMaxTextSize) * 4 / 3;
  QFont font(style.family);
  if (height > 0) font.setPixelSize(height);
  font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  // Drawn without the font engine's own smoothing: the final rendering smooths itself.
  font.setStyleStrategy(QFont::NoAntialias);
  if (width > 0) {
    // A character width is the average width of the characters: stretch the face until it has it.
    const int natural = QFontMetrics(font).averageCharWidth();
    // Stretch is a percentage, and adding half of natural rounds it to the nearest. Natural was
    // measured at the doubled size in a final rendering, so the wanted width is doubled too: width
    // 24 becomes 32, then 64, and over a natural 30 gives 213.
    if (natural > 0) font.setStretch(std::clamp((width * factor * 100 + natural / 2) / natural, 1, 4000));
  }
  return font;
}

std::unique_ptr<CPicture> RenderText(const TextStyle& style, const QString& text, bool final,
                                     const uint8_t* textBgr, const uint8_t* backBgr) {
  if (FontPixels(style, final) > kMaxFontPixels) return nullptr;
  const QFont font = TextFont(style, final);
  const QString shown = text.left(kMaxRenderedText) + QLatin1Char(' ');
  const int flags = AlignmentFlags(style.alignment);
  // The 1 x 1 rectangle is only an anchor, and the text may extend beyond it. Centred or
  // right-aligned text can start at a negative x, so only the box's size is used below.
  const QRect box = QFontMetrics(font).boundingRect(QRect(0, 0, 1, 1), flags, shown);
  const int width = std::max(box.width(), 1);
  const int height = std::max(box.height(), 1);
  if (width > kMaxTextSize || height > kMaxTextSize) return nullptr;
  QImage bitmap(width, height, QImage::Format_RGB32);
  if (bitmap.isNull()) return nullptr;
  // The final rendering ignores both colour arguments: white on black makes each grey level a
  // measure of coverage.
  bitmap.fill(ToColor(final ? kBlack : backBgr));
  {
    // The inner block ends the painter before the bitmap is read.
    QPainter painter(&bitmap);
    painter.setFont(font);
    painter.setPen(ToColor(final ? kWhite : textBgr));
    painter.drawText(QRect(0, 0, width, height), flags, shown);
  }
  auto picture = std::make_unique<CPicture>();
  if (!BitmapToPicture(picture.get(), &bitmap)) return nullptr;
  if (final) {
    const double box3[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The blur must come before the halving, while the text still has its doubled resolution.
    if (!ApplyConvolution(picture.get(), 3, 3, box3)) return nullptr;
    // Halving rounds down, so a box 101 wide becomes 50, and a side of 1 stays 1 instead of
    // vanishing.
    if (!ResizePicture(picture.get(), std::max(width / 2, 1), std::max(height / 2, 1), nullptr)) return nullptr;
  }
  return picture;
}

std::unique_ptr<CSprite> RenderTextSprite(const TextStyle& style, const QString& text, const uint8_t* colourBgr) {
  const std::unique_ptr<CPicture> mask = RenderText(style, text, true, kWhite, kBlack);
  if (mask == nullptr) return nullptr;
  auto sprite = std::make_unique<CSprite>(0, 0);
  if (!sprite->Create(mask->GetWidth(), mask->GetHeight()) || !SetAlphaFromGray(sprite.get(), mask.get())) return nullptr;
  // Transparent pixels get the colour too, so the soft edges hold no other colour.
  for (int y = 0; y < sprite->GetHeight(); ++y) {
    uint8_t* row = sprite->GetRow(y);
    for (int x = 0; x < sprite->GetWidth(); ++x) std::memcpy(row + 3 * x, colourBgr, 3);
  }
  return sprite;
}
