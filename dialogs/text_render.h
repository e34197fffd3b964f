// Rendering a piece of text into a picture through the font engine, and into a sprite whose alpha plane
// is the smoothed shape of the text: the text is drawn at twice its size, blurred with a 3 x 3 box and
// halved.
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

class CPicture;
class CSprite;

// Alignment modes of the lines within the text's box.
enum TextAlignment { kTextLeft = 0, kTextRight = 1, kTextCentred = 2 };

struct TextStyle {
  QString family;
  int width = 0;   // character width, 0 = the font's own
  int height = 24; // character height; 0 = the font's own
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int alignment = kTextLeft;
};

inline constexpr int kMaxTextSize = 32000;
inline constexpr int kMaxRenderedText = 511;

// The font of a style: width and height held to 0..32000 and taken as 4/3 of their value in pixels
// (doubled for the final rendering); the font is never made larger than 16000 pixels.
QFont TextFont(const TextStyle& style, bool final);

// The text (up to 511 characters) and one blank after it, measured and drawn in the text colour on the
// background colour (blue, green, red). The final rendering is drawn at double size, then smoothed and
// halved. Null when the font would pass 16000 pixels, the text's box 32000 pixels, or the picture cannot be
// made.
std::unique_ptr<CPicture> RenderText(const TextStyle& style, const QString& text, bool final,
                                     const uint8_t* textBgr, const uint8_t* backBgr);

// A new sprite at (0, 0) of the final rendering's size, every pixel in the colour, its alpha the grey of
// the white-on-black final rendering. Null when the rendering failed.
std::unique_ptr<CSprite> RenderTextSprite(const TextStyle& style, const QString& text, const uint8_t* colourBgr);
